// Tests that a temporary directory goes with everything in it, and that a file reads back whole.
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "tests/support/run_program.h"

namespace folio::testing {
namespace {

bool Exists(const std::string& path) {
  std::error_code ignored;
  return std::filesystem::symlink_status(path, ignored).type() != std::filesystem::file_type::not_found;
}

TEST(TempDir, RemovedWithReadOnlyDirectoriesInsideButNotWhatLinksPointAt) {
  if (!IsPosixSystem()) GTEST_SKIP() << "POSIX-only: permission bits and symbolic links";
  TempDir outside;
  outside.Write("kept", "kept");
  std::string path;
  {
    TempDir dir;
    path = dir.path();
    ASSERT_EQ(path.rfind(std::filesystem::temp_directory_path().string() + "/folio-test-", 0), 0u) << path;
    ASSERT_TRUE(MakeDirectory(dir.File("locked"), 0700));
    dir.Write("locked/file", "x");
    ASSERT_TRUE(MakeDirectory(dir.File("locked/closed"), 0700));
    dir.Write("locked/closed/file", "x");
    ASSERT_EQ(chmod(dir.File("locked/closed").c_str(), 0), 0);
    ASSERT_EQ(chmod(dir.File("locked").c_str(), 0500), 0);
    ASSERT_TRUE(MakeSymlink(outside.path(), dir.File("link")));
    ASSERT_TRUE(MakeSymlink(outside.File("kept"), dir.File("file-link")));
  }
  EXPECT_FALSE(Exists(path));
  EXPECT_EQ(outside.Read("kept"), "kept");
}

TEST(TempDir, WrittenFilesReadBackWhole) {
  TempDir dir;
  std::string bytes("a\0\r\n\x1A\xFF", 6);
  bytes.append(200000, 'z');  // appended, not added: GCC 12's link-time checks take the sum for an overflow
  dir.Write("f", bytes);
  EXPECT_EQ(dir.Read("f"), bytes);
  EXPECT_EQ(ReadFile(dir.File("f")), bytes);
  dir.Write("empty", "");
  EXPECT_EQ(dir.Entries(), (std::vector<std::string>{"empty", "f"}));
  EXPECT_EQ(dir.Read("empty"), "");
  EXPECT_EQ(ReadFile(dir.File("missing")), "");
  EXPECT_FALSE(dir.Exists("missing"));
  EXPECT_THROW(dir.Write("missing/f", "x"), std::runtime_error);  // not a fixture left out in silence
}

}  // namespace
}  // namespace folio::testing
