// Tests of the platform layer: the temporary file's folder, replacing by rename, positioned writes and unique names.
#include "container/platform.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace folio {
namespace {

using testing::IsPosixSystem;
using testing::ReadFile;
using testing::TempDir;

TEST(Platform, DirectoryOfAPathOnEachSystem) {
  // On POSIX only / ends a folder; on Windows \ does too, and a drive letter
  // alone stands for that drive's current folder.
  struct Case {
    const char* path;
    const char* posix;
    const char* windows;
  };
  const Case cases[] = {
      {"out.pdb", ".", "."},
      {"/out.pdb", "/", "/"},
      {"dir/out.pdb", "dir", "dir"},
      {"a/b/out.pdb", "a/b", "a/b"},
      {"dir\\out.pdb", ".", "dir"},
      {"a/b\\out.pdb", "a", "a/b"},
      {"\\out.pdb", ".", "\\"},
      {"C:out.pdb", ".", "C:."},
      {"C:\\out.pdb", ".", "C:\\"},
      {"c:/out.pdb", "c:", "c:/"},
      {"C:\\dir\\out.pdb", ".", "C:\\dir"},
      {"\\\\server\\share\\out.pdb", ".", "\\\\server\\share"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DirectoryOf(c.path), IsPosixSystem() ? c.posix : c.windows) << c.path;
  }
}

TEST(Platform, RenameOntoReplacesAnExistingFile) {
  TempDir dir;
  dir.Write("new", "new bytes");
  dir.Write("old", "old");
  ASSERT_TRUE(RenameOnto(dir.File("new"), dir.File("old")));
  EXPECT_EQ(dir.Read("old"), "new bytes");
  EXPECT_EQ(dir.Entries(), std::vector<std::string>{"old"});
  // Nothing to rename: false, and the target stays.
  EXPECT_FALSE(RenameOnto(dir.File("new"), dir.File("old")));
  EXPECT_EQ(dir.Read("old"), "new bytes");
}

TEST(Platform, UniqueFilesAndWritesAtAnOffset) {
  TempDir dir;
  std::string first = dir.File(".t-XXXXXX"), second = first;
  const int fd = CreateUniqueFile(first.data());
  ASSERT_GE(fd, 0);
  const int other = CreateUniqueFile(second.data());
  ASSERT_GE(other, 0);
  EXPECT_NE(first, second);
  EXPECT_EQ(first.find("XXXXXX"), std::string::npos);
  EXPECT_TRUE(CloseFile(other));

  // A positioned write leaves where the file stands; so does a positioned read.
  ASSERT_EQ(WriteSome(fd, "abcdef", 6), 6);
  ASSERT_EQ(WriteSomeAt(fd, "XY", 2, 1), 2);
  char read[3] = {};
  ASSERT_EQ(ReadSomeAt(fd, read, 3, 2), 3);
  EXPECT_EQ(std::string(read, 3), "Yde");
  ASSERT_EQ(WriteSome(fd, "gh", 2), 2);
  EXPECT_EQ(ReadSomeAt(fd, read, 3, 8), 0);  // at the end
  EXPECT_TRUE(FlushToDisk(fd));
  EXPECT_EQ(ReadFile(first), "aXYdefgh");

  ASSERT_TRUE(Truncate(fd));
  ASSERT_EQ(WriteSome(fd, "z", 1), 1);
  EXPECT_TRUE(CloseFile(fd));
  EXPECT_EQ(ReadFile(first), "z");
  RemoveFile(first);
  RemoveFile(second);
  EXPECT_TRUE(dir.Entries().empty());
}

TEST(Platform, KindsOfFiles) {
  TempDir dir;
  dir.Write("file", "x");
  ASSERT_TRUE(LookAt(dir.File("file")));
  EXPECT_EQ(LookAt(dir.File("file"))->kind, FileKind::kRegular);
  ASSERT_TRUE(LookAt(dir.path()));
  EXPECT_EQ(LookAt(dir.path())->kind, FileKind::kDirectory);
  EXPECT_FALSE(LookAt(dir.File("missing")));
  EXPECT_FALSE(IsLink(dir.File("file")));
  EXPECT_EQ(FollowedName(dir.File("file")), dir.File("file"));
}

// One file seen through two names, and through a descriptor on it, is one;
// another file with the same bytes is another.
TEST(Platform, FileIdentities) {
  TempDir dir;
  dir.Write("file", "x");
  dir.Write("other", "x");
  const std::optional<FileIdentity> file = IdentityOfPath(dir.File("file"));
  ASSERT_TRUE(file);
  EXPECT_EQ(IdentityOfPath(dir.path() + "/./file"), file);
  EXPECT_NE(IdentityOfPath(dir.File("other")), file);
  EXPECT_FALSE(IdentityOfPath(dir.File("missing")));
  ASSERT_TRUE(LookAt(dir.File("file")));
  EXPECT_EQ(LookAt(dir.File("file"))->identity, file);

  std::string pattern = dir.File("tmp-XXXXXX");
  const int fd = CreateUniqueFile(pattern.data());
  ASSERT_GE(fd, 0);
  const std::optional<FileIdentity> opened = IdentityOfDescriptor(fd);
  EXPECT_TRUE(opened);
  EXPECT_EQ(IdentityOfPath(pattern), opened);
  EXPECT_NE(opened, file);
  EXPECT_TRUE(CloseFile(fd));
}

}  // namespace
}  // namespace folio
