// The README's Makefile rule, Vim errorformat and VS Code problem matcher, run on the messages of a real compilation.
#include <gtest/gtest.h>
#include <unistd.h>

#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/run_program.h"

namespace folio::testing {
namespace {

// Cuts the editor settings out of the README's fenced blocks, so the text a reader copies is the
// text under test. Diagnostics compiles kSource in the caller's temporary directory and returns
// the error output; Vim and the problem matcher turn those lines into Message values, which must
// equal kExpected in order. The make test uses two sources of its own and looks at exit statuses
// and at the database left behind or removed. A test whose tool is not installed is skipped, and
// the JavaScript half is left out without Node.
const std::string kBuild = FOLIOBUILD_PATH;
const std::string kReadme = std::string(EXAMPLES_DIR) + "/../README.md";

// The body of the README's first fenced block in the given language.
std::string FencedBlock(const std::string& language) {
  const std::string readme = ReadFile(kReadme);
  const std::string open = "```" + language + "\n";
  std::size_t start = readme.find(open);
  // An empty result stands for a missing block; each caller then fails on an assertion or on its
  // comparison.
  if (start == std::string::npos) return "";
  start += open.size();
  return readme.substr(start, readme.find("```", start) - start);
}

// A source that draws warnings and errors, with a line and without one.
const std::string kSource =
    "LABEL l\n"
    " X 1\n"
    " Y 2\n"
    " BOGUS\n"
    " LINKS nowhere\n"
    " TEXT \"hi\"\n";

// Each message the editors must find: file, line (0: none), severity, text.
struct Message {
  std::string file;
  int line;
  std::string severity;
  std::string text;
  // Compares all four members, so EXPECT_EQ on two vectors also checks the order of the messages.
  bool operator==(const Message&) const = default;
};

// Lines count from 1 at "LABEL l", which puts BOGUS on 4 and LINKS on 5. The last message comes
// from the missing.pdb argument, not from the source, so it has no line.
const std::vector<Message> kExpected = {
    {"doc.txt", 4, "warning", "Unknown tag BOGUS found"},
    {"doc.txt", 5, "warning", "Field LINKS not supported by object LABEL"},
    {"doc.txt", 5, "error", "Link ID nowhere not found"},
    {"doc.txt", 0, "error", "Can't open image database missing.pdb."},
};

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  // A line end at the very end of the text adds no empty last line; blank lines in between are
  // kept.
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The messages of a compilation in the GNU style, as an editor reads them.
std::string Diagnostics(const TempDir& dir) {
  dir.Write("doc.txt", kSource);
  ProgramResult r =
      RunProgram(kBuild, {"doc.txt", "doc.pdb", "Doc", "missing.pdb", "--diagnostics=gnu", "--quiet"}, "", dir.path());
  EXPECT_EQ(r.output, "\n");
  // Without --strict the exit status stays 0 although errors were reported.
  EXPECT_EQ(r.exitStatus, 0);
  return r.errors;
}

std::string BuildDirectory() { return kBuild.substr(0, kBuild.rfind('/')); }

TEST(EditorIntegration, MakefileRuleFailsOnMessagesAndRemovesTheDatabase) {
  if (!IsPosixSystem()) GTEST_SKIP() << "POSIX-only: runs make";
  if (access("/usr/bin/make", X_OK) != 0) GTEST_SKIP() << "no make";
  if (RunsThroughEmulator()) GTEST_SKIP() << "make cannot start a cross build's foliobuild";
  const std::string rule = FencedBlock("make");
  ASSERT_NE(rule.find("--strict --diagnostics=gnu"), std::string::npos) << rule;
  TempDir dir;
  dir.Write("Makefile", rule);
  dir.Write("doc.txt", "LABEL l\n X 1\n Y 2\n BOGUS\n TEXT \"hi\"\n");
  dir.Write("clean.txt", "LABEL l\n X 1\n Y 2\n TEXT \"hi\"\n");
  const std::string path = "PATH=" + BuildDirectory() + ":/usr/bin:/bin";
  ProgramResult r = RunProgram("/usr/bin/env", {path, "make", "-s", "doc.pdb"}, "", dir.path());
  EXPECT_NE(r.exitStatus, 0);
  EXPECT_EQ(Lines(r.errors).at(0), "doc.txt:4: warning: Unknown tag BOGUS found");
  EXPECT_FALSE(dir.Exists("doc.pdb"));

  r = RunProgram("/usr/bin/env", {path, "make", "-s", "clean.pdb"}, "", dir.path());
  EXPECT_EQ(r.exitStatus, 0) << r.errors;
  EXPECT_EQ(r.output, "\n");
  EXPECT_EQ(r.errors, "");
  EXPECT_TRUE(dir.Exists("clean.pdb"));
}

// The words after foliobuild on the line of scripts/example.sh that compiles the tour.
std::vector<std::string> ExampleScriptCompile() {
  const std::string script = ReadFile(std::string(EXAMPLES_DIR) + "/../scripts/example.sh");
  const std::string program = "/compiler/foliobuild ";
  for (const std::string& line : Lines(script)) {
    const std::size_t at = line.find(program);
    if (at == std::string::npos) continue;
    std::vector<std::string> words;
    std::istringstream in(line.substr(at + program.size()));
    for (std::string word; in >> word;) words.push_back(word);
    return words;
  }
  return {};
}

// The rule keeps the source's directives: the tour comes out named and with
// its images, byte for byte as the example script compiles it.
TEST(EditorIntegration, MakefileRuleBuildsTheTourAsTheExampleScriptDoes) {
  if (!IsPosixSystem()) GTEST_SKIP() << "POSIX-only: runs make";
  if (access("/usr/bin/make", X_OK) != 0) GTEST_SKIP() << "no make";
  if (RunsThroughEmulator()) GTEST_SKIP() << "make cannot start a cross build's foliobuild";
  const std::vector<std::string> compile = ExampleScriptCompile();
  ASSERT_EQ(compile, std::vector<std::string>{"tour.txt"});
  TempDir script;
  TempDir made;
  for (const TempDir* dir : {&script, &made}) {
    for (const char* name : {"tour.txt", "art.pdb"}) dir->Write(name, ReadFile(std::string(EXAMPLES_DIR) + "/" + name));
  }
  ProgramResult r = RunProgram(kBuild, compile, "", script.path());
  ASSERT_EQ(r.exitStatus, 0) << r.output;

  made.Write("Makefile", FencedBlock("make"));
  const std::string path = "PATH=" + BuildDirectory() + ":/usr/bin:/bin";
  r = RunProgram("/usr/bin/env", {path, "make", "-s", "tour.pdb"}, "", made.path());
  EXPECT_EQ(r.exitStatus, 0) << r.errors;
  EXPECT_EQ(r.output, "\n");
  EXPECT_EQ(r.errors, "");
  const std::string database = made.Read("tour.pdb");
  EXPECT_EQ(database.substr(0, database.find('\0')), "Folio Tour");
  EXPECT_TRUE(database == script.Read("tour.pdb"));
}

TEST(EditorIntegration, VimErrorformatFindsEveryMessage) {
  if (!IsPosixSystem()) GTEST_SKIP() << "POSIX-only: runs vim";
  if (access("/usr/bin/vim", X_OK) != 0) GTEST_SKIP() << "no vim";
  std::string command;
  for (const std::string& line : Lines(FencedBlock("vim"))) {
    if (line.rfind("set errorformat=", 0) == 0) command = line;
  }
  ASSERT_FALSE(command.empty());
  TempDir dir;
  dir.Write("messages.txt", Diagnostics(dir));
  ProgramResult r = RunProgram(
      "/usr/bin/vim",
      {"-es", "-N", "-u", "NONE", "-i", "NONE", "-c", command, "-c", "cgetfile messages.txt", "-c",
       "call writefile(map(getqflist(), 'bufname(v:val.bufnr) . \"|\" . v:val.lnum . \"|\" . v:val.type . \"|\" . "
       "v:val.text . \"|\" . v:val.valid'), 'quickfix.txt')",
       "-c", "qa!"},
      "", dir.path());
  EXPECT_EQ(r.exitStatus, 0) << r.output << r.errors;
  std::vector<Message> found;
  for (const std::string& entry : Lines(dir.Read("quickfix.txt"))) {
    std::vector<std::string> f;
    std::istringstream in(entry);
    for (std::string part; std::getline(in, part, '|');) f.push_back(part);
    ASSERT_EQ(f.size(), 5u) << entry;
    EXPECT_EQ(f[4], "1") << entry;  // a valid entry, one the editor can jump to
    found.push_back({f[0], std::stoi(f[1]), f[2] == "w" ? "warning" : f[2] == "e" ? "error" : f[2], f[3]});
  }
  EXPECT_EQ(found, kExpected);
}

// The pattern of the README's problem matcher, with its JSON escapes undone.
std::string ProblemMatcherPattern() {
  const std::string json = FencedBlock("json");
  const std::string key = "\"regexp\": \"";
  std::size_t start = json.find(key);
  if (start == std::string::npos) return "";
  std::string pattern;
  for (std::size_t i = start + key.size(); i < json.size() && json[i] != '"'; ++i) {
    // Drops the backslash and keeps the character after it: \\d in the JSON becomes \d, and an
    // escaped quote does not end the loop.
    if (json[i] == '\\' && i + 1 < json.size()) ++i;
    pattern += json[i];
  }
  return pattern;
}

Message FromGroups(const std::smatch& m) {
  // The line group is optional, and stoi would throw on the empty string of an unmatched group.
  return {m[1].str(), m[2].matched ? std::stoi(m[2].str()) : 0, m[3].str(), m[4].str()};
}

TEST(EditorIntegration, VsCodeProblemMatcherFindsEveryMessage) {
  const std::string pattern = ProblemMatcherPattern();
  ASSERT_FALSE(pattern.empty());
  TempDir dir;
  const std::string messages = Diagnostics(dir);

  // C++'s ECMAScript grammar is JavaScript's, which VS Code runs the pattern with.
  const std::regex matcher(pattern, std::regex::ECMAScript);
  std::vector<Message> found;
  for (const std::string& line : Lines(messages)) {
    std::smatch m;
    ASSERT_TRUE(std::regex_match(line, m, matcher)) << line;
    found.push_back(FromGroups(m));
  }
  EXPECT_EQ(found, kExpected);

  // And with JavaScript itself, on the whole JSON block as VS Code reads it.
  if (!IsPosixSystem() || access("/usr/bin/node", X_OK) != 0) return;
  dir.Write("tasks.json", FencedBlock("json"));
  dir.Write("messages.txt", messages);
  const std::string script =
      "const fs = require('fs');"
      "const p = JSON.parse(fs.readFileSync('tasks.json', 'utf8')).tasks[0].problemMatcher.pattern;"
      "const re = new RegExp(p.regexp);"
      "for (const line of fs.readFileSync('messages.txt', 'utf8').split('\\n').filter(l => l)) {"
      "  const m = re.exec(line);"
      "  console.log(m ? [m[p.file], m[p.line] || 0, m[p.severity], m[p.message]].join('|') : 'NO MATCH ' + line);"
      "}";
  ProgramResult r = RunProgram("/usr/bin/node", {"-e", script}, "", dir.path());
  EXPECT_EQ(r.exitStatus, 0) << r.errors;
  EXPECT_EQ(r.output,
            "doc.txt|4|warning|Unknown tag BOGUS found\n"
            "doc.txt|5|warning|Field LINKS not supported by object LABEL\n"
            "doc.txt|5|error|Link ID nowhere not found\n"
            "doc.txt|0|error|Can't open image database missing.pdb.\n");
}

}  // namespace
}  // namespace folio::testing
