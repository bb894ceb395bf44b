// Tests of the file watch: each way an editor saves is seen, by inotify and by polling alike, and quiet is quiet.
#include "viewer/file_watch.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>

#include "tests/support/temp_dir.h"

namespace folio {
namespace {

using folio::testing::TempDir;

// Long enough for a loaded machine; a change is seen well before.
constexpr std::chrono::milliseconds kPatience{5000};
constexpr std::chrono::milliseconds kQuiet{150};

TEST(FileWatch, SeesEveryKindOfSave) {
  struct Case {
    const char* what;
    std::function<void(const TempDir&)> save;
  };
  const Case cases[] = {
      {"written in place", [](const TempDir& dir) { dir.Write("doc.txt", "LABEL b\n"); }},
      {"renamed over",
       [](const TempDir& dir) {
         dir.Write(".doc.txt.new", "LABEL c\n");
         ASSERT_EQ(std::rename(dir.File(".doc.txt.new").c_str(), dir.File("doc.txt").c_str()), 0);
       }},
      {"removed", [](const TempDir& dir) { ASSERT_EQ(std::remove(dir.File("doc.txt").c_str()), 0); }},
  };
  for (const FileWatch::Method method : {FileWatch::Method::kNotify, FileWatch::Method::kPoll}) {
    for (const Case& c : cases) {
      TempDir dir;
      dir.Write("doc.txt", "LABEL a\n");
      FileWatch watch({dir.File("doc.txt")}, method);
      dir.Write("other.txt", "not watched\n");
      EXPECT_FALSE(watch.Wait(kQuiet)) << c.what << ": another file of the folder";
      c.save(dir);
      EXPECT_TRUE(watch.Wait(kPatience)) << c.what;
      EXPECT_FALSE(watch.Wait(kQuiet)) << c.what << ": one change is seen once";
    }
  }
}

TEST(FileWatch, FollowsAFileRemovedAndWrittenAgain) {
  for (const FileWatch::Method method : {FileWatch::Method::kNotify, FileWatch::Method::kPoll}) {
    TempDir dir;
    dir.Write("doc.txt", "LABEL a\n");
    FileWatch watch({dir.File("doc.txt")}, method);
    ASSERT_EQ(std::remove(dir.File("doc.txt").c_str()), 0);
    EXPECT_TRUE(watch.Wait(kPatience));
    dir.Write("doc.txt", "LABEL back\n");
    EXPECT_TRUE(watch.Wait(kPatience));
  }
}

TEST(FileWatch, ABurstOfSavesIsOneChange) {
  TempDir dir;
  dir.Write("doc.txt", "");
  FileWatch watch({dir.File("doc.txt")});
  for (int k = 0; k < 100; ++k) dir.Write("doc.txt", "LABEL x" + std::to_string(k) + "\n");
  EXPECT_TRUE(watch.Wait(kPatience));
  EXPECT_FALSE(watch.Wait(kQuiet));
}

}  // namespace
}  // namespace folio
