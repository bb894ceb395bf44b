// Tests of the live preview's pieces: which Host names the server, and what each state of the input builds.
#include "viewer/preview_server.h"

#include <gtest/gtest.h>

#include "tests/support/temp_dir.h"

namespace folio {
namespace {

using folio::testing::TempDir;

TEST(PreviewServer, AnswersOnlyToItsOwnNames) {
  struct Case {
    std::string host;
    bool own;
  };
  const Case cases[] = {
      {"127.0.0.1:8470", true},
      {"localhost:8470", true},
      {"LocalHost:8470", true},
      {"[::1]:8470", true},
      {"127.0.0.1", false},
      {"127.0.0.1:8471", false},
      {"localhost:84700", false},
      {"evil.example:8470", false},
      {"localhost.evil.example:8470", false},
      {"127.0.0.1:8470.evil.example", false},
      {"", false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsOwnHost(c.host, 8470), c.own) << c.host;
}

constexpr std::string_view kGood = "LABEL title\n  X 10\n  Y 2\n  TEXT \"Hello\"\n  PAGES 1\n";

TEST(PreviewServer, BuildsWhatTheInputHolds) {
  struct Case {
    const char* what;
    std::string name;
    std::string bytes;  // empty: nothing written
    bool drawing;
    bool unreadable;
    std::string failure;
    std::vector<std::string> messages;  // each after the source's name
  };
  const Case cases[] = {
      {"a source", "doc.txt", std::string(kGood), true, false, "", {}},
      {"a source with a warning",
       "doc.txt",
       std::string(kGood) + "BOGUS\n",
       true,
       false,
       "",
       {":6: warning: title: Unknown tag BOGUS found\n"}},
      {"a source with an error",
       "doc.txt",
       "RECT r\n  X 1\n  Y 1\n  W abc\n  H 5\n",
       false,
       false,
       "does not compile (1 error); the pages show the last drawing that did.",
       {":4: error: r: unknown operand abc\n"}},
      {"a missing source", "gone.txt", "", false, true, "Error: Can't read file ", {}},
      {"a binary file", "art.bin", std::string("\0\1\2", 3), false, true, " is not a folio database or source.", {}},
  };
  for (const Case& c : cases) {
    TempDir dir;
    if (!c.bytes.empty()) dir.Write(c.name, c.bytes);
    const PreviewBuild build = BuildPreview(dir.File(c.name));
    EXPECT_EQ(build.drawing != nullptr, c.drawing) << c.what;
    EXPECT_EQ(build.unreadable, c.unreadable) << c.what;
    std::vector<std::string> messages;
    for (const std::string& message : c.messages) messages.push_back(dir.File(c.name) + message);
    EXPECT_EQ(build.messages, messages) << c.what;
    if (c.failure.empty()) {
      EXPECT_EQ(build.failure, "") << c.what;
    } else {
      EXPECT_NE(build.failure.find(c.failure), std::string::npos) << c.what << ": " << build.failure;
    }
  }
}

TEST(PreviewServer, NamesTheObjectsByTheirIdsAndLines) {
  TempDir dir;
  dir.Write("doc.txt", "\n" + std::string(kGood));
  const PreviewBuild build = BuildPreview(dir.File("doc.txt"));
  ASSERT_NE(build.drawing, nullptr);
  ASSERT_EQ(build.drawing->view.objects.size(), 1u);
  EXPECT_EQ(build.drawing->view.objects[0].label, "title");
  EXPECT_EQ(build.drawing->view.objects[0].where, dir.File("doc.txt") + ":2");
}

TEST(PreviewServer, ADirectoryCannotBeRead) {
  TempDir dir;
  const PreviewBuild build = BuildPreview(dir.path());
  EXPECT_TRUE(build.unreadable);
  EXPECT_EQ(build.failure, "Error: Can't read file " + dir.path());
}

}  // namespace
}  // namespace folio
