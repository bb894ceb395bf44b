// Tests of the line reader and the word rules.
#include "compiler/source_reader.h"

#include <gtest/gtest.h>

#include <vector>

namespace folio {
namespace {

std::vector<std::string> Lines(std::string_view bytes) {
  SourceReader reader{bytes};
  std::vector<std::string> lines;
  std::string line;
  while (ReadSourceLine(reader, line)) lines.push_back(line);
  return lines;
}

TEST(SourceReader, LineEndsAndEndOfInput) {
  using L = std::vector<std::string>;
  struct Case {
    std::string bytes;
    L lines;
  } cases[] = {
      {"A\r\nB\r\n", {"A\r", "B\r"}},
      {"A\n\n\nB", {"A\n"}},  // the single last byte is never returned, also after a run of line ends
      {"A\nB", {"A\n"}},
      {"A\nBC", {"A\n", "BC"}},
      {std::string("A\x1A"
                   "BC\n"),
       {"A", "BC\n"}},
      {std::string("\x1A"
                   "ABC\n"),
       {}},
      {"\nAB\n", {"\n", "AB\n"}},
      {"A\rB\n\r\n", {"A\r", "B\n"}},
      {"  \nX\n", {"  \n", "X\n"}},
      {"", {}},
      {"A", {}},
      {std::string("AB\0CD\nEF\n", 9), {"AB", "EF\n"}},  // a NUL ends the text, not the line
  };
  for (const Case& c : cases) EXPECT_EQ(Lines(c.bytes), c.lines) << c.bytes;
}

// Stepping over a line read before leaves the reader where reading it again
// does, whatever ended it: each line end, a run of them, a NUL, a Ctrl-Z,
// the end of the data.
TEST(SourceReader, StepOverLineLeavesTheReaderWhereReadingAgainDoes) {
  const std::string sources[] = {
      "A\r\nB\r\n",
      "A\n\n\nB\nCD",
      "A\rB\n\r\n",
      std::string("A\x1A"
                  "BC\nD\x1A"
                  "EF"),
      std::string("AB\0CD\nEF\0\n\n", 12),
      "\nAB\n",
      "AB\n\n",
  };
  for (const std::string& source : sources) {
    SourceReader reader{source};
    std::string_view line;
    for (;;) {
      const std::size_t at = reader.pos;
      if (!ReadSourceLine(reader, line)) break;
      SourceReader again{source, at};
      StepOverLine(again, line);
      EXPECT_EQ(again.pos, reader.pos) << source << " at " << at;
    }
  }
}

// The lines an editor counts, where each line the reader gives begins.
TEST(SourceReader, FileLineNumbers) {
  using N = std::vector<std::size_t>;
  struct Case {
    std::string bytes;
    N numbers;
  } cases[] = {
      {"A\nB\nC\n", {1, 2, 3}},
      {"A\n\n\nB\nC\n", {1, 4, 5}},    // empty lines are skipped by the reader
      {"A\r\n\r\nB\r\n", {1, 3}},      // CR LF is one line end
      {"A\r\rB\n\r\nC\n", {1, 3, 5}},  // a lone CR is one too
      {"\nAB\n", {1, 2}},
      {std::string("A\x1A"
                   "BC\nD\n"),
       {1, 1, 2}},  // Ctrl-Z ends a reader's line, not an editor's
      {"", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(FileLineNumbers(c.bytes), c.numbers) << c.bytes;
}

TEST(SourceReader, LongLinesAreReadWhole) {
  std::string line(20000, 'x');
  EXPECT_EQ(Lines(line + "\nnext\n"), (std::vector<std::string>{line + "\n", "next\n"}));
}

// The line ends are found 64 bytes at a time: every offset across two windows.
TEST(SourceReader, LineEndsAndNulAtEveryOffset) {
  for (std::size_t at = 0; at < 140; ++at) {
    const std::string head(at, 'x');
    const std::string tail(70, 'y');
    EXPECT_EQ(Lines(head + "\n" + tail + "\n"), (std::vector<std::string>{head + "\n", tail + "\n"})) << at;
    EXPECT_EQ(Lines(head + "\r" + tail + "\n"), (std::vector<std::string>{head + "\r", tail + "\n"})) << at;
    if (at > 0) {
      EXPECT_EQ(Lines(head + "\x1a" + tail + "\n"), (std::vector<std::string>{head, tail + "\n"})) << at;
    }
    EXPECT_EQ(Lines(head + std::string(1, '\0') + tail + "\nz\n"), (std::vector<std::string>{head, "z\n"})) << at;
  }
}

// A reader set to a line start anywhere, as the compiler does, reads on from there.
TEST(SourceReader, ReadsOnFromAnyLineStartItIsSetTo) {
  std::string source;
  std::vector<std::size_t> starts;
  for (int i = 0; i < 60; ++i) {
    starts.push_back(source.size());
    source += std::string(static_cast<std::size_t>(1 + i * 7 % 90), static_cast<char>('a' + i % 26));
    source += i % 3 == 0 ? "\r\n" : "\n";
  }
  SourceReader reader{source};
  std::string_view line;
  for (std::size_t k : {5u, 40u, 2u, 59u, 0u, 33u, 34u, 10u}) {
    reader.pos = starts[k];
    ASSERT_TRUE(ReadSourceLine(reader, line)) << k;
    EXPECT_EQ(line.data(), source.data() + starts[k]) << k;
    EXPECT_EQ(reader.pos, k + 1 < starts.size() ? starts[k + 1] : source.size() - 1) << k;
  }
}

TEST(SourceReader, Words) {
  EXPECT_EQ(FirstWord("  \tLIST  intro\n"), "LIST");
  EXPECT_EQ(SecondWord("  \tLIST  intro\n"), "intro");
  EXPECT_EQ(SecondWord("LIST\n"), "");
  EXPECT_EQ(FirstWord(" \r\n"), "");
  EXPECT_EQ(FirstWord("\vX\f"), "X");
}

// Long lines are split sixteen bytes at a time: every blank and the bytes
// next to the blanks' values, before, across and after a block's end.
TEST(SourceReader, WordsOfLongLines) {
  const std::string_view blanks = " \t\n\v\f\r";
  const std::string others = std::string("\x08\x0E\x1F!a") + "\x89\xA0\xFF" + std::string(1, '\0');
  for (const char blank : blanks) {
    for (const char other : others) {
      for (std::size_t lead : {0u, 1u, 15u, 16u, 17u, 40u}) {
        for (std::size_t length : {1u, 15u, 16u, 17u, 33u}) {
          const std::string first(length, other);
          const std::string line =
              std::string(lead, blank) + first + std::string(lead + 1, blank) + "second" + std::string(20, blank);
          ASSERT_EQ(FirstWord(line), first) << int{blank} << " " << int{other} << " " << lead << " " << length;
          ASSERT_EQ(SecondWord(line), "second") << int{blank} << " " << int{other} << " " << lead << " " << length;
        }
      }
    }
  }
}

}  // namespace
}  // namespace folio
