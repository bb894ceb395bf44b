// Tests of the listing writer when memory runs out at any one allocation: the failure reaches the caller.
#include <gtest/gtest.h>

#include <new>
#include <string>

#include "folio/listing_writer.h"
#include "tests/support/failing_allocation.h"

namespace folio::testing {
namespace {

// A listing of some rooms' worth, with the first, second, ... allocation
// failing in turn until none does: each failure is an exception the caller
// catches (as a program's main does, to say so), never the end of the
// program, whether it comes while the writer works or as it goes away.
TEST(ListingWriterMemory, RunningOutReachesTheCaller) {
  std::string expected;
  for (int n = 0; n < 3000; ++n) expected += "TRES " + std::to_string(n) + "\n";
  for (long fail = 0;; ++fail) {
    std::string out;
    bool caught = false;
    FailAllocationsAfter(fail);
    try {
      ListingWriter writer(out);
      for (int n = 0; n < 3000; ++n) {
        writer.Add("TRES ");
        writer.AddDecimal(static_cast<unsigned>(n));
        writer.Add('\n');
      }
    } catch (const std::bad_alloc&) {
      caught = true;
    }
    const bool ranOut = AllowAllocations();
    ASSERT_EQ(caught, ranOut) << "allocation " << fail << " failing";
    if (!ranOut) {
      EXPECT_EQ(out, expected);
      break;
    }
  }
}

}  // namespace
}  // namespace folio::testing
