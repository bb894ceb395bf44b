// Allocations that can be made to fail, for tests of what running out of memory leaves behind.
#include "tests/support/failing_allocation.h"

#include <cstdlib>
#include <new>

namespace {

// How many more allocations succeed before one fails; negative: every one does.
thread_local long allocationsLeft = -1;
thread_local bool allocationFailed = false;

}  // namespace

void* operator new(std::size_t size) {
  if (allocationsLeft == 0) {
    allocationFailed = true;
    throw std::bad_alloc();
  }
  if (allocationsLeft > 0) --allocationsLeft;
  if (void* memory = std::malloc(size == 0 ? 1 : size)) return memory;
  throw std::bad_alloc();
}
void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }

namespace folio::testing {

void FailAllocationsAfter(long count) {
  allocationFailed = false;
  allocationsLeft = count;
}

bool AllowAllocations() {
  allocationsLeft = -1;
  return allocationFailed;
}

}  // namespace folio::testing
