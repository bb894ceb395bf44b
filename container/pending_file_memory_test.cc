// Tests of a pending file when memory runs out at any one allocation: its temporary file is never left behind.
#include <gtest/gtest.h>

#include <new>
#include <string>
#include <vector>

#include "container/pending_file.h"
#include "tests/support/failing_allocation.h"
#include "tests/support/temp_dir.h"

namespace folio::testing {
namespace {

// Opening, writing and committing, with the first, second, ... allocation
// failing in turn until none does: whatever fails, the directory holds
// nothing but the old target (or the new one, once the run got through).
TEST(PendingFileMemory, RunningOutAnywhereLeavesNoTemporaryFile) {
  TempDir dir;
  const std::string target = dir.File("a-name-longer-than-a-short-string.pdb");
  dir.Write("a-name-longer-than-a-short-string.pdb", "old");
  const std::vector<std::string> entries = dir.Entries();
  const std::string data(3 << 20, 'x');  // more than the write buffer holds
  for (long fail = 0;; ++fail) {
    bool finished = false;
    FailAllocationsAfter(fail);
    try {
      PendingFile file;
      if (file.Open(target)) {
        (void)file.Write("new");
        (void)file.Write(data);
        finished = file.Commit();
      }
    } catch (const std::bad_alloc&) {
    }
    const bool ranOut = AllowAllocations();
    ASSERT_EQ(dir.Entries(), entries) << "allocation " << fail << " failing";
    if (!ranOut) {
      EXPECT_TRUE(finished);
      EXPECT_EQ(dir.Read("a-name-longer-than-a-short-string.pdb").size(), data.size() + 3);
      break;
    }
    EXPECT_EQ(dir.Read("a-name-longer-than-a-short-string.pdb"), "old") << "allocation " << fail << " failing";
  }
}

}  // namespace
}  // namespace folio::testing
