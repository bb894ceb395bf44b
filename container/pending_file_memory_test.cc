// Tests of a pending file when memory runs out at any one allocation: its temporary file is never left behind.
#include <gtest/gtest.h>

#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "container/pending_file.h"
#include "tests/support/temp_dir.h"

namespace {

// How many more allocations succeed before one fails; negative: every one does.
thread_local long allocationsLeft = -1;
thread_local bool allocationFailed = false;

}  // namespace

// Every allocation of this test program comes here, so that any one of them can be made to fail.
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
    allocationFailed = false;
    allocationsLeft = fail;
    try {
      PendingFile file;
      if (file.Open(target)) {
        (void)file.Write("new");
        (void)file.Write(data);
        finished = file.Commit();
      }
    } catch (const std::bad_alloc&) {
    }
    allocationsLeft = -1;
    const bool ranOut = allocationFailed;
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
