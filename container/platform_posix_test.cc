// Tests of the platform layer that need POSIX: finding a program by the name it was started by.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <optional>
#include <string>

#include "container/platform.h"
#include "tests/support/temp_dir.h"

namespace folio {
namespace {

using testing::TempDir;

// A name with a slash is that file; a bare name is the first executable file
// of that name in PATH's folders, as a shell finds it, with links followed.
TEST(Platform, FindProgramAsAShellFindsIt) {
  TempDir dir;
  for (const char* folder : {"a", "b", "c"}) std::filesystem::create_directory(dir.File(folder));
  dir.Write("a/tool", "not executable");
  dir.Write("b/tool", "#!/bin/sh\n");
  dir.Write("c/tool", "#!/bin/sh\n");
  ASSERT_EQ(chmod(dir.File("b/tool").c_str(), 0755), 0);
  ASSERT_EQ(chmod(dir.File("c/tool").c_str(), 0755), 0);
  std::filesystem::create_directory(dir.File("c/dir-tool"));
  std::filesystem::create_symlink(dir.File("c/tool"), dir.File("a/linked"));
  const std::string real = std::filesystem::canonical(dir.path()).string();
  const std::string path = dir.File("a") + ":" + dir.File("b") + ":" + dir.File("c");
  const struct {
    std::string name;
    std::string pathVariable;
    std::optional<std::string> found;
  } cases[] = {
      {"tool", path, real + "/b/tool"},    // a/tool is not executable
      {"linked", path, real + "/c/tool"},  // the link's file
      {"dir-tool", path, std::nullopt},    // a folder is no program
      {"missing", path, std::nullopt},
      {dir.File("a/linked"), "", real + "/c/tool"},  // a slash: that file, PATH aside
      {"", path, std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(FindProgram(c.name, c.pathVariable), c.found) << c.name;
}

}  // namespace
}  // namespace folio
