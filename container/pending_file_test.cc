// Tests that a pending file replaces its target whole or leaves it alone.
#include "container/pending_file.h"

#include <dirent.h>
#include <sys/stat.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace folio {
namespace {

std::string MakeTempDir() {
  char pattern[] = "/tmp/pending-XXXXXX";
  return mkdtemp(pattern);
}

std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

int EntryCount(const std::string& dir) {
  int n = 0;
  DIR* d = opendir(dir.c_str());
  while (dirent* e = readdir(d)) n += std::string(e->d_name) != "." && std::string(e->d_name) != "..";
  closedir(d);
  return n;
}

TEST(PendingFile, CommitReplacesTheTarget) {
  std::string dir = MakeTempDir();
  std::string target = dir + "/out.pdb";
  std::ofstream(target) << "old";
  PendingFile file;
  ASSERT_TRUE(file.Open(target));
  EXPECT_EQ(Slurp(target), "old");
  EXPECT_EQ(EntryCount(dir), 2);
  ASSERT_TRUE(file.Commit("new bytes"));
  EXPECT_EQ(Slurp(target), "new bytes");
  EXPECT_EQ(EntryCount(dir), 1);
}

TEST(PendingFile, DiscardLeavesTheTargetAsItWas) {
  std::string dir = MakeTempDir();
  std::string target = dir + "/out.pdb";
  std::ofstream(target) << "old";
  {
    PendingFile file;
    ASSERT_TRUE(file.Open(target));
  }
  EXPECT_EQ(Slurp(target), "old");
  EXPECT_EQ(EntryCount(dir), 1);
}

TEST(PendingFile, SymbolicLinksStayAndDevicesAreWrittenDirectly) {
  std::string dir = MakeTempDir();
  std::ofstream(dir + "/real") << "old";
  ASSERT_EQ(symlink("real", (dir + "/link").c_str()), 0);
  PendingFile file;
  ASSERT_TRUE(file.Open(dir + "/link"));
  ASSERT_TRUE(file.Commit("new"));
  EXPECT_EQ(Slurp(dir + "/real"), "new");
  struct stat st;
  ASSERT_EQ(lstat((dir + "/link").c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));

  PendingFile null;
  ASSERT_TRUE(null.Open("/dev/null"));
  EXPECT_TRUE(null.Commit("gone"));
  PendingFile full;
  ASSERT_TRUE(full.Open("/dev/full"));
  EXPECT_FALSE(full.Commit("no room"));
  EXPECT_EQ(EntryCount(dir), 2);
}

TEST(PendingFile, MissingDirectoryRefusesOpen) {
  PendingFile file;
  EXPECT_FALSE(file.Open("/nonexistent-dir-for-folio/out.pdb"));
  EXPECT_FALSE(file.Commit("x"));
}

TEST(PendingFile, DirectoryTargetIsRefusedUpFront) {
  std::string dir = MakeTempDir();
  std::string target = dir + "/sub";
  ASSERT_EQ(mkdir(target.c_str(), 0755), 0);
  PendingFile file;
  EXPECT_FALSE(file.Open(target));
  EXPECT_EQ(EntryCount(dir), 1);
}

}  // namespace
}  // namespace folio
