// Tests that a pending file replaces its target whole or leaves it alone.
#include "container/pending_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace folio {
namespace {

using testing::IsPosixSystem;
using testing::IsSymlink;
using testing::MakeDirectory;
using testing::MakeSymlink;
using testing::PermissionsOf;
using testing::ReadFile;
using testing::TempDir;
using testing::UmaskForTest;

// The temporary file is made with mkstemp's 0600; the output is to get the
// mode a file created with 0666 gets under the umask.
struct ModeCase {
  mode_t umask;
  mode_t mode;
};
constexpr ModeCase kModeCases[] = {{022, 0644}, {027, 0640}, {002, 0664}, {077, 0600}, {0, 0666}, {0777, 0}};

TEST(PendingFile, CommitReplacesTheTarget) {
  TempDir dir;
  std::string target = dir.File("out.pdb");
  dir.Write("out.pdb", "old");
  PendingFile file;
  ASSERT_TRUE(file.Open(target));
  EXPECT_EQ(ReadFile(target), "old");
  EXPECT_EQ(dir.Entries().size(), 2u);
  ASSERT_TRUE(file.Commit("new bytes"));
  EXPECT_EQ(ReadFile(target), "new bytes");
  EXPECT_EQ(dir.Entries().size(), 1u);
}

// Pieces smaller than the buffer are gathered, larger ones go out as they
// are: either way the file holds every piece in the order written.
TEST(PendingFile, PiecesOfEverySizeArriveInOrder) {
  constexpr std::size_t kBuffer = std::size_t{1} << 20;
  const std::size_t sizes[] = {3, kBuffer, 10, kBuffer - 10, kBuffer + 7, 0, 1, 2 * kBuffer, 5};
  TempDir dir;
  std::string target = dir.File("out.lst");
  PendingFile file;
  ASSERT_TRUE(file.Open(target));
  std::string expected;
  char fill = 'a';
  for (std::size_t size : sizes) {
    const std::string piece(size, fill++);
    ASSERT_TRUE(file.Write(piece));
    expected += piece;
  }
  ASSERT_TRUE(file.Commit());
  EXPECT_EQ(ReadFile(target), expected);
}

TEST(PendingFile, DiscardLeavesTheTargetAsItWas) {
  TempDir dir;
  std::string target = dir.File("out.pdb");
  dir.Write("out.pdb", "old");
  {
    PendingFile file;
    ASSERT_TRUE(file.Open(target));
  }
  EXPECT_EQ(ReadFile(target), "old");
  EXPECT_EQ(dir.Entries().size(), 1u);
}

TEST(PendingFile, SymbolicLinksStayAndDevicesAreWrittenDirectly) {
  if (!IsPosixSystem()) GTEST_SKIP() << "POSIX-only: symbolic links, /dev/null and /dev/full";
  TempDir dir;
  dir.Write("real", "old");
  ASSERT_TRUE(MakeSymlink("real", dir.File("link")));
  PendingFile file;
  ASSERT_TRUE(file.Open(dir.File("link")));
  ASSERT_TRUE(file.Commit("new"));
  EXPECT_EQ(dir.Read("real"), "new");
  EXPECT_TRUE(IsSymlink(dir.File("link")));

  PendingFile null;
  ASSERT_TRUE(null.Open("/dev/null"));
  EXPECT_TRUE(null.Commit("gone"));
  PendingFile full;
  ASSERT_TRUE(full.Open("/dev/full"));
  EXPECT_FALSE(full.Commit("no room"));
  EXPECT_EQ(dir.Entries().size(), 2u);
}

TEST(PendingFile, NewOutputGetsTheModeTheUmaskLeaves) {
  if (!IsPosixSystem()) GTEST_SKIP() << "POSIX-only: file modes and the umask";
  for (const ModeCase& c : kModeCases) {
    TempDir dir;  // made before the umask, which would narrow it too
    UmaskForTest mask(c.umask);
    PendingFile file;
    ASSERT_TRUE(file.Open(dir.File("out.pdb")));
    ASSERT_TRUE(file.Commit("new"));
    EXPECT_EQ(PermissionsOf(dir.File("out.pdb")), c.mode) << std::oct << "umask " << c.umask;
  }
}

TEST(PendingFile, ExistingOutputKeepsItsMode) {
  if (!IsPosixSystem()) GTEST_SKIP() << "POSIX-only: file modes and the umask";
  // Whatever the umask, the new file takes over the old one's permissions:
  // an execute bit, or a mode narrower than the umask leaves (a listing
  // kept private because it holds the password).
  for (const ModeCase& c : kModeCases) {
    for (mode_t old : {mode_t{0600}, mode_t{0755}, mode_t{0444}, mode_t{0640}}) {
      TempDir dir;
      dir.Write("out.pdb", "old");
      ASSERT_EQ(chmod(dir.File("out.pdb").c_str(), old), 0);
      UmaskForTest mask(c.umask);
      PendingFile file;
      ASSERT_TRUE(file.Open(dir.File("out.pdb")));
      ASSERT_TRUE(file.Commit("new"));
      EXPECT_EQ(PermissionsOf(dir.File("out.pdb")), old) << std::oct << "umask " << c.umask << ", was " << old;
    }
  }
}

TEST(PendingFile, MissingDirectoryRefusesOpen) {
  PendingFile file;
  EXPECT_FALSE(file.Open("/nonexistent-dir-for-folio/out.pdb"));
  EXPECT_FALSE(file.Commit("x"));
}

TEST(PendingFile, DirectoryTargetIsRefusedUpFront) {
  TempDir dir;
  std::string target = dir.File("sub");
  ASSERT_TRUE(MakeDirectory(target, 0755));
  PendingFile file;
  EXPECT_FALSE(file.Open(target));
  EXPECT_EQ(dir.Entries().size(), 1u);
}

}  // namespace
}  // namespace folio
