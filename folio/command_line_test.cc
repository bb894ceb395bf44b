// Checks the command-line reading the programs share: long options, quiet switches, usage requests and ".PDB" names.
#include "folio/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace folio {
namespace {

constexpr std::string_view kKnown[] = {"--strict", "--diagnostics=gnu", "--output="};

TEST(CommandLine, LongOptionsStandAnywhereAndTakeNoPosition) {
  const std::vector<std::string> words = {"a", "--diagnostics=gnu", "--quiet", "b", "--strict", "--diagnostics=gnu"};
  const CommandLine line = ReadCommandLine(words, kKnown);
  EXPECT_EQ(line.args, (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(line.options, (std::vector<std::string>{"--diagnostics=gnu", "--strict", "--diagnostics=gnu"}));
  EXPECT_TRUE(line.quiet);
  EXPECT_FALSE(line.unknown);
  EXPECT_EQ(line.request, Request::kNone);
}

TEST(CommandLine, OptionsWithAValueMatchByTheirStart) {
  const std::vector<std::string> words = {"--output=a.pdb", "doc.txt", "--output=", "--output", "--outputs=b"};
  const CommandLine line = ReadCommandLine(words, kKnown);
  EXPECT_EQ(line.args, (std::vector<std::string>{"doc.txt"}));
  EXPECT_EQ(line.options, (std::vector<std::string>{"--output=a.pdb", "--output="}));
  EXPECT_EQ(line.unknown, "--output");  // the first of the two unknown words
}

TEST(CommandLine, FirstRequestWinsAndTheFirstUnknownOptionIsNoted) {
  struct Case {
    std::vector<std::string> words;
    Request request;
    std::optional<std::string> unknown;
  } cases[] = {
      {{"--version", "--help"}, Request::kVersion, std::nullopt},
      {{"x", "--help", "--version"}, Request::kHelp, std::nullopt},
      {{"--strict"}, Request::kNone, "--strict"},  // known only to the program that lists it
      {{"--Help"}, Request::kNone, "--Help"},
      {{"-", "--", "--bogus"}, Request::kNone, "--"},
  };
  for (const Case& c : cases) {
    const CommandLine line = ReadCommandLine(c.words);
    EXPECT_EQ(line.request, c.request) << c.words[0];
    EXPECT_EQ(line.unknown, c.unknown) << c.words[0];
    EXPECT_TRUE(line.options.empty());
  }
  EXPECT_EQ(UnrecognizedOption("foliobuild", "--bogus"), "foliobuild: unrecognized option '--bogus'\n");
}

// A switch is matched on two characters, so "-quiet" makes the run quiet, yet it stays in args
// because it is not last. "/q" counts only when marks holds "/", and a lone "-" is too short to be
// a switch.
TEST(CommandLine, QuietSwitchesCountAsAPositionUnlessLast) {
  struct Case {
    std::vector<std::string> words;
    std::string_view marks;
    std::vector<std::string> args;
    bool quiet;
  } cases[] = {
      {{"in", "out", "-q"}, "-", {"in", "out"}, true},
      {{"-quiet", "in"}, "-", {"-quiet", "in"}, true},
      {{"in", "/q"}, "-", {"in", "/q"}, false},
      {{"in", "/q"}, "-/", {"in"}, true},
      {{"-q", "-q"}, "-/", {"-q"}, true},
      {{"-", "q"}, "-", {"-", "q"}, false},
      {{}, "-", {}, false},
  };
  for (const Case& c : cases) {
    CommandLine line = ReadCommandLine(c.words);
    TakeQuietSwitches(line, c.marks);
    EXPECT_EQ(line.args, c.args);
    EXPECT_EQ(line.quiet, c.quiet);
  }
}

TEST(CommandLine, UsageRequests) {
  for (std::string_view word : {"?", "-?", "/?", "??", "?x"}) EXPECT_TRUE(AsksForUsage(word)) << word;
  // "x-?" has its mark in third place, where it no longer counts; "" and "-" check words too short
  // to have a second character.
  for (std::string_view word : {"", "-", "x-?", "-h"}) EXPECT_FALSE(AsksForUsage(word)) << word;
}

TEST(CommandLine, PdbEndings) {
  struct Case {
    std::string name, without, withWritten;
  } cases[] = {
      {"Doc.PDB", "Doc", "Doc.PDB"},
      {"Doc.pdb", "Doc", "Doc.pdb"},
      {"Doc.PdB", "Doc", "Doc.PdB"},
      {"Doc", "Doc", "Doc.pdb"},
      {".PDB", ".PDB", ".PDB.pdb"},  // no more than the ending: no name before it
      {"", "", ".pdb"},
      {"Doc.PDB.txt", "Doc.PDB.txt", "Doc.PDB.txt.pdb"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(WithoutPdbEnding(c.name), c.without) << c.name;
    EXPECT_EQ(WithPdbEnding(c.name, kPdbWrittenEnding), c.withWritten) << c.name;
  }
  // The ending is appended as passed, so its letter case is the caller's choice.
  EXPECT_EQ(WithPdbEnding("Doc", kPdbEnding), "Doc.PDB");
}

}  // namespace
}  // namespace folio
