// Allocations that can be made to fail, for tests of what running out of memory leaves behind.
#pragma once

namespace folio::testing {

// A test program linked with this replaces every allocation of its own:
// after FailAllocationsAfter(n), n more succeed and the next one throws
// std::bad_alloc, until AllowAllocations.
void FailAllocationsAfter(long count);
// Lets every allocation succeed again; whether one failed since FailAllocationsAfter.
bool AllowAllocations();

}  // namespace folio::testing
