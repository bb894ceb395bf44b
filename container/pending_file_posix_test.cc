// Tests of a pending file's links and identities that need POSIX: symbolic and hard links, owners and sticky
// directories.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "container/pending_file.h"
#include "container/platform.h"
#include "tests/support/temp_dir.h"

namespace folio {
namespace {

using testing::TempDir;

// A link is followed as the kernel's rule for links in shared directories
// allows: in a sticky directory that anyone may write to, only the user's own
// link or one the directory's owner owns too. Links that lead nowhere or in
// a circle are refused, and nothing is made where they point.
TEST(PendingFile, LinksAreFollowedOnlyWhereTheSharedDirectoryRuleAllows) {
  constexpr uid_t kOther = 65534;
  const uid_t me = geteuid();
  const struct {
    const char* name;
    mode_t directoryMode;
    uid_t directoryOwner;
    uid_t linkOwner;
    bool followed;
  } cases[] = {
      {"own link in a shared directory", 01777, me, me, true},
      {"another's link in a shared directory", 01777, me, kOther, false},
      {"the directory owner's link", 01777, kOther, kOther, true},
      {"another's link in a directory not sticky", 0777, me, kOther, true},
      {"another's link in a sticky directory only its owner writes", 01755, me, kOther, true},
  };
  for (const auto& c : cases) {
    TempDir dir;
    dir.Write("target", "old");
    const std::string shared = dir.File("shared");
    ASSERT_EQ(mkdir(shared.c_str(), 0700), 0);
    ASSERT_EQ(symlink("../target", (shared + "/link").c_str()), 0);
    if (lchown((shared + "/link").c_str(), c.linkOwner, c.linkOwner) != 0 ||
        chown(shared.c_str(), c.directoryOwner, c.directoryOwner) != 0 || me == kOther) {
      GTEST_SKIP() << "the test cannot give a link to another user here (it needs to run as root)";
    }
    ASSERT_EQ(chmod(shared.c_str(), c.directoryMode), 0);
    PendingFile file;
    EXPECT_EQ(file.Open(shared + "/link"), c.followed) << c.name;
    if (c.followed) {
      EXPECT_TRUE(file.Commit("new")) << c.name;
    }
    EXPECT_EQ(dir.Read("target"), c.followed ? "new" : "old") << c.name;
  }

  {
    // Another's link to a directory, in a shared directory, is not followed on the way to the output either.
    TempDir dir;
    const std::string shared = dir.File("shared");
    ASSERT_EQ(mkdir(shared.c_str(), 01777), 0);
    ASSERT_EQ(chmod(shared.c_str(), 01777), 0);
    ASSERT_EQ(mkdir(dir.File("home").c_str(), 0755), 0);
    ASSERT_EQ(symlink("../home", (shared + "/dir").c_str()), 0);
    ASSERT_EQ(lchown((shared + "/dir").c_str(), kOther, kOther), 0);
    PendingFile file;
    EXPECT_FALSE(file.Open(shared + "/dir/profile"));
    EXPECT_TRUE(dir.Entries() == std::vector<std::string>({"home", "shared"}));
    EXPECT_TRUE(std::filesystem::is_empty(dir.File("home")));

    // Nor when the way leads there through a link of the user's own.
    ASSERT_EQ(symlink("shared/dir", dir.File("mine").c_str()), 0);
    EXPECT_FALSE(file.Open(dir.File("mine/profile")));
    EXPECT_FALSE(file.Open(dir.File("mine") + "/../home/profile"));
    EXPECT_TRUE(std::filesystem::is_empty(dir.File("home")));
  }

  TempDir dir;
  ASSERT_EQ(symlink("nowhere", dir.File("dangling").c_str()), 0);
  ASSERT_EQ(symlink("loop-b", dir.File("loop-a").c_str()), 0);
  ASSERT_EQ(symlink("loop-a", dir.File("loop-b").c_str()), 0);
  for (const char* name : {"dangling", "loop-a"}) {
    PendingFile file;
    EXPECT_FALSE(file.Open(dir.File(name))) << name;
  }
  EXPECT_EQ(dir.Entries(), (std::vector<std::string>{"dangling", "loop-a", "loop-b"}));
}

// The target's identity, through any name, tells an input that the output
// would replace.
TEST(PendingFile, KnowsTheFileItWouldReplace) {
  TempDir dir;
  dir.Write("out.txt", "old");
  dir.Write("other.txt", "other");
  ASSERT_EQ(symlink("out.txt", dir.File("link").c_str()), 0);
  ASSERT_EQ(link(dir.File("out.txt").c_str(), dir.File("hard").c_str()), 0);
  PendingFile file;
  ASSERT_TRUE(file.Open(dir.File("link")));
  EXPECT_TRUE(file.Replaces(IdentityOfPath(dir.File("out.txt"))));
  EXPECT_TRUE(file.Replaces(IdentityOfPath(dir.File("hard"))));
  EXPECT_FALSE(file.Replaces(IdentityOfPath(dir.File("other.txt"))));
  EXPECT_FALSE(file.Replaces(std::nullopt));
  PendingFile fresh;
  ASSERT_TRUE(fresh.Open(dir.File("new.txt")));
  EXPECT_FALSE(fresh.Replaces(IdentityOfPath(dir.File("out.txt"))));
}

}  // namespace
}  // namespace folio
