// Tests of text bodies: pieces over several lines, joined and side-by-side pieces, the two reference forms, the limits.
#include "compiler/text_body.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "compiler/diagnostics.h"
#include "folio/vocabulary.h"

namespace folio {
namespace {

using Texts = std::vector<std::string>;

struct Read {
  Texts strings;
  int textCount = 0;
  std::size_t length = 0;  // the store's bytes in use
  std::string output;
  std::vector<BodyEnd> ends;  // how each body ended
  int lines = 0;              // the lines read, as counted through the diagnostics
};

// Reads the source as the lines of one object of kind: each TEXT line starts
// a body, the other lines are passed over.
Read ReadBodies(std::string_view source, int kind = kKindLabel, const IdTable& ids = {}, bool printing = true) {
  StringConsole console;
  LegacyPrinter consolePrinter(console);
  ObjectRecord current = DefaultObjectRecord();
  current.kind = static_cast<std::int16_t>(kind);
  const ObjectRecord previous = DefaultObjectRecord();
  TextStore store;
  const ParseContext object{current, previous, store, ids};
  Diagnostics diagnostics{0, printing, consolePrinter};
  SourceReader reader{source};
  std::string_view line;
  std::vector<BodyEnd> ends;
  bool pending = false;
  for (;;) {
    if (!pending) {
      if (!ReadSourceLine(reader, line)) break;
      ++diagnostics.line;
    }
    pending = false;
    if (FindField(FirstWord(line)) != kFieldText) continue;
    ends.push_back(ParseTextBody(line, reader, object, diagnostics));
    if (ends.back() == BodyEnd::kEndOfInput) break;
    pending = ends.back() == BodyEnd::kLineHandedBack;
  }
  return {store.strings, current.textCount, store.length, console.Output(), ends, diagnostics.line};
}

IdTable Ids(std::initializer_list<std::pair<std::string_view, int>> entries) {
  IdTable ids;
  for (const auto& [id, number] : entries) ids.Add(id, number);
  return ids;
}

std::string Repeat(std::string_view unit, int times) {
  std::string text;
  for (int i = 0; i < times; ++i) text += unit;
  return text;
}

TEST(TextBody, PiecesContinuationsAndQuotes) {
  struct Case {
    const char* name;
    std::string body;
    Texts strings;
  } cases[] = {
      {"plain", " TEXT \"Hello\"\n", {"Hello"}},
      {"next line", " TEXT \"one\"\n   \"two\"\n", {"one\rtwo"}},
      {"joined", " TEXT \"one\" \\\n \"two\"\n", {"one two"}},
      {"joined after a blank", " TEXT \"one \"\\\n\"two\"\n", {"one two"}},
      {"side by side", " TEXT \"left\"   \"right\"\n", {"left\tright"}},
      {"doubled quotes", " TEXT \"say \"\"hi\"\"\"\n", {"say \"hi\""}},
      {"two bodies", " TEXT \"a\"\n TEXT \"b\"\n", {"a", "b"}},
      {"text between pieces", " TEXT \"a\" or \"b\"\n", {"a\" or \"b"}},
      {"keyword line without quote", " TEXT\n   \"new\"\n", {"new"}},
      {"blank line ends a body", " TEXT \"a\"\n  \n \"b\"\n", {"a"}},
      {"empty lines are no lines", " TEXT \"a\"\n\n\n \"b\"\n", {"a\rb"}},
      {"comment ends a body", " TEXT \"a\"\n# c\n \"b\"\n", {"a"}},
      {"joined line without quote", " TEXT \"a\"\\\nnothing\n", {"a "}},
      {"missing end quote", " TEXT \"unterminated\n", {}},
      {"missing quote then continuation", " TEXT \"x\n  \"y\"\n", {"y"}},
      {"at sign after start ignored", " TEXT \"a\"\n  \"b\" @x\n", {"a\rb"}},
      {"resource then next line", " TEXT @t\n  \"more\"\n", {"!@0\rmore"}},
      {"carriage returns stripped", " TEXT \"a\"\\\r\n\"b\"\r\n", {"a b"}},
      {"three lines", " TEXT \"a\"\n \"b\"\n\t\"c\"\n", {"a\rb\rc"}},
      {"joined, then next line", " TEXT \"a\"\\\n \"b\"\n \"c\"\n", {"a b\rc"}},
      {"no space after a blank tail", " TEXT \"a \"\\\n\"b\"\n", {"a b"}},
  };
  for (const Case& c : cases) {
    const Read read = ReadBodies(c.body, kKindLabel, Ids({{"t", 0}}), false);
    EXPECT_EQ(read.strings, c.strings) << c.name;
    EXPECT_EQ(read.textCount, static_cast<int>(c.strings.size())) << c.name;
    std::size_t length = 0;
    for (const std::string& s : read.strings) length += s.size() + 1;
    EXPECT_EQ(read.length, length) << c.name;
  }
}

// The body counts the lines it reads on, and a message names the line it is about.
TEST(TextBody, LinesReadOnAreCounted) {
  Read read = ReadBodies(" TEXT \"a\"\n \"b\"\n\n \"c\nX 1\n");
  EXPECT_EQ(read.strings, Texts{"a\rb"});
  EXPECT_EQ(read.output, "   Error   (Line 3):  Missing end quote\n");
  EXPECT_EQ(read.ends, std::vector<BodyEnd>{BodyEnd::kLineHandedBack});
  EXPECT_EQ(read.lines, 4);
  read = ReadBodies(" TEXT \"a\"\n \"b\"\n");
  EXPECT_EQ(read.ends, std::vector<BodyEnd>{BodyEnd::kEndOfInput});
  EXPECT_EQ(read.lines, 2);
}

// "!@n": the whole body stands for record n.
TEST(TextBody, ResourceReferences) {
  const IdTable ids = Ids({{"intro", 0}, {"far", 20479}, {"Big", 65534}});
  struct Case {
    std::string body;
    Texts strings;
    std::string output;
  } cases[] = {
      {" TEXT @intro\n", {"!@0"}, ""},
      {" TEXT @  far   more words\n", {"!@20479"}, ""},
      {" TEXT @big\n", {"!@65534"}, ""},
      {" TEXT @nosuch\n", {""}, "   Error   (line 1): Text Resource ID 'nosuch' not found\n"},
      {" TEXT @\n", {""}, "   Error   (line 1): Text Resource ID '' not found\n"},
      {" TEXT @intro\n TEXT @far\n", {"!@0", "!@20479"}, ""},
      {" TEXT \"a\" @intro\n", {"a"}, ""},    // a quote first: a piece
      {" TEXT @intro \"a\"\n", {"!@0"}, ""},  // whichever of the two comes first
  };
  for (const Case& c : cases) {
    const Read read = ReadBodies(c.body, kKindLabel, ids);
    EXPECT_EQ(read.strings, c.strings) << c.body;
    EXPECT_EQ(read.output, c.output) << c.body;
  }
  EXPECT_EQ(ReadBodies(" TEXT @nosuch\n", kKindLabel, ids, false).output, "");
}

// "@id" and "#id" within a piece become "@ddddd@" and "#ddddd#" in the kinds
// whose texts are scanned for them.
TEST(TextBody, InlineReferences) {
  const IdTable ids = Ids({{"intro", 0}, {"b", 1}, {"in", 2}, {"far", 12345}, {"last", 65534}});
  struct Case {
    const char* kind;
    std::string text;
    std::string stored;
  } cases[] = {
      {"LABEL", "see @intro", "see @00000@"},       {"LABEL", "see @INTRO and #b", "see @00000@ and #00001#"},
      {"LABEL", "@introduction", "@00000@duction"}, {"LABEL", "@introb", "@00000@00001@"},
      {"LABEL", "@nosuch # @", "@nosuch # @"},      {"LABEL", "@far #last", "@12345@ #65534#"},
      {"LABEL", "@in\"\"b", "@00002@\"b"},  // the doubled quote is undone first
      {"GOTO", "see @intro", "see @intro"},         {"TRES", "@b", "@00001@"},
  };
  for (const Case& c : cases) {
    const Read read = ReadBodies(" TEXT \"" + c.text + "\"\n", FindKind(c.kind), ids);
    EXPECT_EQ(read.strings, Texts{c.stored}) << c.kind << " " << c.text;
    EXPECT_EQ(read.length, c.stored.size() + 1) << c.kind << " " << c.text;
    EXPECT_EQ(read.output, "") << c.kind << " " << c.text;
  }
}

TEST(TextBody, LongPiecesOfOneShape) {
  IdTable chain;
  for (int n = 0; n < 100; ++n) chain.Add("id" + std::string(n, 'x'), n);
  struct Case {
    const char* name;
    IdTable ids;
    std::string text;
    std::string stored;
  } cases[] = {
      {"doubled quotes", {}, Repeat("\"\"", 5000), std::string(5000, '"')},
      {"side by side", {}, Repeat("a\"  \"", 3000) + "a", Repeat("a\t", 3000) + "a"},
      {"references only", Ids({{"a", 0}}), Repeat("@a", 3000), Repeat("@00000@", 3000)},
      {"IDs that are prefixes of each other", chain, Repeat("@id" + std::string(99, 'x') + " ", 50),
       Repeat("@00000@" + std::string(99, 'x') + " ", 50)},
  };
  for (const Case& c : cases) {
    const Read read = ReadBodies(" TEXT \"" + c.text + "\"\n", kKindLabel, c.ids);
    EXPECT_EQ(read.output, "") << c.name;
    EXPECT_EQ(read.strings, Texts{c.stored}) << c.name;
  }
}

const std::string kSizeExceeded = "   Error   (Line 2):  Text record size exceeded\n";

// Quoted pieces may bring the store to 31,900 bytes, NULs included, and no further.
TEST(TextBody, QuotedPiecesUpTo31900Bytes) {
  struct Case {
    const char* name;
    std::string body;
    std::size_t length;  // of the store afterwards
    std::string output;
  } cases[] = {
      {"a piece that fits", " TEXT \"" + std::string(31899, 'x') + "\"\n", 31900, ""},
      {"one byte more", "\n TEXT \"" + std::string(31900, 'x') + "\"\n", 0, kSizeExceeded},
      {"a second body that fits",
       " TEXT \"" + std::string(31000, 'x') + "\"\n TEXT \"" + std::string(898, 'y') + "\"\n", 31900, ""},
      {"a second body one byte more",
       " TEXT \"" + std::string(31000, 'x') + "\"\n TEXT \"" + std::string(899, 'y') + "\"\n", 31001, kSizeExceeded},
      // A joined piece adds no NUL (but the line before it a space); a piece
      // on the next line adds its CR.
      {"joined", " TEXT \"a\"\\\n\"" + std::string(31897, 'x') + "\"\n", 31900, ""},
      {"joined one byte more", " TEXT \"a\"\\\n\"" + std::string(31898, 'x') + "\"\n", 3, kSizeExceeded},
      {"next line", " TEXT \"a\"\n\"" + std::string(31897, 'x') + "\"\n", 31900, ""},
      {"next line one byte more", " TEXT \"a\"\n\"" + std::string(31898, 'x') + "\"\n", 2, kSizeExceeded},
  };
  for (const Case& c : cases) {
    const Read read = ReadBodies(c.body);
    EXPECT_EQ(read.length, c.length) << c.name;
    EXPECT_EQ(read.output, c.output) << c.name;
  }
}

// A piece that does not fit ends the body: the line after it is not part of it.
TEST(TextBody, APieceThatDoesNotFitEndsTheBody) {
  const Read read =
      ReadBodies(" TEXT \"" + std::string(31000, 'x') + "\"\n TEXT \"" + std::string(1000, 'y') + "\"\n  \"z\"\n");
  EXPECT_EQ(read.strings, Texts{std::string(31000, 'x')});
  EXPECT_EQ(read.output, kSizeExceeded);
  EXPECT_EQ(read.ends, (std::vector<BodyEnd>{BodyEnd::kLineHandedBack, BodyEnd::kSizeExceeded}));
  EXPECT_EQ(read.lines, 3);  // the third line was read by the caller, not by the body
}

// References grow the store past what quoted pieces reach, to 32,000 bytes and no further.
TEST(TextBody, ReferencesUpTo32000Bytes) {
  const IdTable ids = Ids({{"a", 0}});
  // 21 references of 2 bytes that become 7: the store grows by 105 bytes
  // beyond what the second piece takes as written.
  const std::string refs = Repeat("@a", 21);
  Read read = ReadBodies(" TEXT \"" + std::string(31851, 'x') + "\"\n TEXT \"" + refs + "\"\n", kKindLabel, ids);
  EXPECT_EQ(read.output, "");
  EXPECT_EQ(read.length, 32000u);
  EXPECT_EQ(read.strings.at(1), Repeat("@00000@", 21));
  read = ReadBodies(" TEXT \"" + std::string(31852, 'x') + "\"\n TEXT \"" + refs + "\"\n", kKindLabel, ids);
  EXPECT_EQ(read.output, kSizeExceeded);
  EXPECT_EQ(read.length, 31996u);
  EXPECT_EQ(read.strings.at(1), Repeat("@00000@", 20) + "@a");  // the rest of the piece as written

  // Inline references never carry the store past 32,000 bytes.
  read = ReadBodies(" TEXT \"" + std::string(31890, 'x') + "\"\n TEXT \"@a@a\"\n", kKindLabel, ids);
  EXPECT_EQ(read.output, "");  // 31,896 bytes as written
  EXPECT_EQ(read.strings.at(1), "@00000@@00000@");
  std::string fitsAsWritten(98, '@');  // its references would not fit
  for (std::size_t i = 1; i < fitsAsWritten.size(); i += 2) fitsAsWritten[i] = 'a';
  read = ReadBodies(" TEXT \"" + std::string(31800, 'x') + "\"\n TEXT \"" + fitsAsWritten + "\"\n", kKindLabel, ids);
  EXPECT_EQ(read.output, kSizeExceeded);
  EXPECT_LE(read.length, 32000u);

  // A resource reference: "!@0" and its NUL, or the NUL of an unknown ID's empty string.
  const std::string filled = " TEXT \"" + std::string(31899, 'x') + "\"\n" + Repeat(" TEXT @nosuch\n", 96);
  read = ReadBodies(filled + " TEXT @a\n", kKindLabel, ids, false);
  EXPECT_EQ(read.length, 32000u);
  EXPECT_EQ(read.strings.back(), "!@0");
  read = ReadBodies(filled + " TEXT @a\n TEXT @nosuch\n", kKindLabel, ids);
  EXPECT_EQ(read.length, 32000u);
  EXPECT_EQ(read.ends.back(), BodyEnd::kSizeExceeded);
  const std::string last = "   Error   (Line 99):  Text record size exceeded\n";
  EXPECT_EQ(read.output.substr(read.output.size() - last.size()), last);

  // The space of a joined line, while there is room for it.
  read = ReadBodies(" TEXT \"" + std::string(31850, 'x') + "\"\n TEXT \"" + refs + "\"\\\nX 1\n", kKindLabel, ids);
  EXPECT_EQ(read.length, 32000u);
  EXPECT_EQ(read.strings.at(1), Repeat("@00000@", 21) + " ");
  read = ReadBodies(" TEXT \"" + std::string(31851, 'x') + "\"\n TEXT \"" + refs + "\"\\\nX 1\n", kKindLabel, ids);
  EXPECT_EQ(read.length, 32000u);
  EXPECT_EQ(read.strings.at(1), Repeat("@00000@", 21));
}

// Stepping over a body, as the scanning pass does, ends it on the same line
// as reading it would, or gives up where the reading might stop early.
TEST(TextBody, SkippingEndsWhereReadingEnds) {
  const std::string big(31000, 'x');
  const std::string sources[] = {
      " TEXT \"a\"\n X 1\n",
      " TEXT \"a\"\n  \"b\"\n\t\"c\" \"d\"\n X 1\n",
      " TEXT \"a\" \\\nX 1\n \"b\"\nY 2\n",
      " TEXT \"a\" \\\r\n\r\n\"b\"\n",
      " TEXT @res\n \"b\"\n",
      " TEXT no quote\n  \"b\" \\\n",
      " TEXT \"a\"\n\x80\"b\"\n\x01\"c\"\n",
      " TEXT \"a\"",
      " TEXT \"" + big + "\" \\\n \"" + std::string(1000, 'y') + "\"\n X 1\n",
  };
  for (const std::string& source : sources) {
    SCOPED_TRACE(source.substr(0, 40));
    StringConsole console;
    LegacyPrinter consolePrinter(console);
    ObjectRecord current = DefaultObjectRecord();
    const ObjectRecord previous = DefaultObjectRecord();
    TextStore store;
    const IdTable ids;
    Diagnostics diagnostics{1, false, consolePrinter};
    SourceReader read{source};
    std::string_view readLine;
    ASSERT_TRUE(ReadSourceLine(read, readLine));
    const BodyEnd end = ParseTextBody(readLine, read, {current, previous, store, ids}, diagnostics);

    SourceReader skipped{source};
    std::string_view skippedLine;
    ASSERT_TRUE(ReadSourceLine(skipped, skippedLine));
    int lineNumber = 1;
    std::size_t grown = 0;
    const std::optional<BodyEnd> skipEnd = SkipTextBody(skippedLine, skipped, lineNumber, grown);
    if (end == BodyEnd::kSizeExceeded) {
      EXPECT_EQ(skipEnd, std::nullopt);
      continue;
    }
    if (!skipEnd) {  // it may give up early, never end elsewhere: only once its estimate passes a piece's limit
      EXPECT_GT(grown, kQuotedPieceLimit);
      continue;
    }
    EXPECT_EQ(*skipEnd, end);
    EXPECT_EQ(skipped.pos, read.pos);
    EXPECT_EQ(lineNumber, diagnostics.line);
    if (end == BodyEnd::kLineHandedBack) {
      EXPECT_EQ(skippedLine, readLine);
    }
  }
}

// The skip gives up on the line whose bytes, two more for each line so far,
// carry what the object's strings could have grown to past a piece's limit:
// it stops there, with that line in hand and counted.
TEST(SkipTextBody, GivesUpOnTheLineThatPassesTheLimit) {
  const std::string twoLines = " TEXT \"a\"\n  \"b\"\n X 1\n";  // lines of 10 and 6 bytes
  struct Case {
    std::size_t grownBefore;  // by the object's earlier bodies
    bool givesUp;
    int lineNumber;          // where it stops
    std::string_view line;   // the line in hand there
    std::size_t grownAfter;  // when it does not give up
  };
  const Case cases[] = {
      {0, false, 3, " X 1\n", 20},
      {kQuotedPieceLimit - 20, false, 3, " X 1\n", kQuotedPieceLimit},  // at the limit, not past it
      {kQuotedPieceLimit - 19, true, 2, "  \"b\"\n", 0},
      {kQuotedPieceLimit - 12, true, 2, "  \"b\"\n", 0},
      {kQuotedPieceLimit - 11, true, 1, " TEXT \"a\"\n", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.grownBefore);
    SourceReader reader{twoLines};
    std::string_view line;
    ASSERT_TRUE(ReadSourceLine(reader, line));
    int lineNumber = 1;
    std::size_t grown = c.grownBefore;
    const std::optional<BodyEnd> end = SkipTextBody(line, reader, lineNumber, grown);
    EXPECT_EQ(!end.has_value(), c.givesUp);
    EXPECT_EQ(lineNumber, c.lineNumber);
    EXPECT_EQ(line, c.line);
    if (!c.givesUp) {
      EXPECT_EQ(end, BodyEnd::kLineHandedBack);
      EXPECT_EQ(grown, c.grownAfter);
    }
  }
}

}  // namespace
}  // namespace folio
