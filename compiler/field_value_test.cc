// Tests of field values: expressions, lists, styles, links, captions and passkeys.
#include "compiler/field_value.h"

#include <gtest/gtest.h>

#include <iterator>
#include <string>

#include "compiler/diagnostics.h"
#include "compiler/source_reader.h"
#include "folio/passkey.h"
#include "folio/vocabulary.h"

namespace folio {
namespace {

// What a test looks at after parsing: the record as the last line left it, and the printed
// messages run together in order.
struct Parsed {
  ObjectRecord record;
  std::string output;
};

Parsed Parse(int kind, std::initializer_list<std::string_view> lines, bool emitting = true, const IdTable& ids = {}) {
  StringConsole console;
  LegacyPrinter consolePrinter(console);
  ObjectRecord current = DefaultObjectRecord();
  current.kind = static_cast<std::int16_t>(kind);
  ObjectRecord previous = DefaultObjectRecord();
  previous.x = 100;
  previous.bh = 7;
  TextStore store;
  const ParseContext object{current, previous, store, ids};
  for (std::string_view line : lines) {
    int field = FindField(FirstWord(line));
    Diagnostics diagnostics{42, emitting, consolePrinter};
    ParseFieldValue(field, line, object, diagnostics);
  }
  return {current, console.Output()};
}

std::int32_t Eval(std::string_view line, std::string* output = nullptr) {
  StringConsole console;
  LegacyPrinter consolePrinter(console);
  ObjectRecord previous = DefaultObjectRecord();
  previous.x = 100;
  Diagnostics diagnostics{3, false, consolePrinter};  // the evaluator's errors are printed all the same
  std::int32_t value = EvaluateExpression(line, DefaultObjectRecord(), previous, diagnostics);
  if (output) *output = console.Output();
  return value;
}

// There is no precedence: 10+5*2 is (10+5)*2 = 30. An operator ahead of the first operand is
// passed over, so -5 gives 5 and a negative number has to be written as 0-5. In 10 20 + 5 the one
// operator serves twice, 10+20 and then 30+5, while 10 20 has none and stays 10.
TEST(Expression, LeftToRightWithOperandRules) {
  struct Case {
    std::string_view line;
    // Numbers and results wrap to 32 bits: 4294967301 is 2^32 + 5 and reads as 5. 4294967295 reads
    // as -1, so the last division and remainder cases take INT32_MIN by -1 and must yield
    // INT32_MIN and 0 rather than trap. Division truncates toward zero, -7/2 being -3.
    std::int32_t value;
  } cases[] = {
      {"X 10+5*2", 30},
      {"X 10 20", 10},
      {"X 10 20 + 5", 35},
      {"X -5", 5},
      {"X 0-5", -5},
      {"X 7%3", 1},
      {"X 0-7/2", -3},
      {"X 0-7%2", -1},
      {"W width+10", 160},
      {"X hello", 130},
      {"X xpos", 5},
      {"X prevxyz", 100},
      {"X prevx+1", 101},
      {"X PREVX", 100},
      {"X 0x10", 0},
      {"X 12ab", 12},
      {"X", 0},
      {"   ", 0},
      {"X 4294967301", 5},
      {"X 2147483647+1", INT32_MIN},
      {"X 0-2147483647-1/4294967295", INT32_MIN},
      {"X 0-2147483647-1%4294967295", 0},
      {"X 65536*65536", 0},
      {"X bh+bw", 30},
  };
  for (const Case& c : cases) {
    std::string output;
    EXPECT_EQ(Eval(c.line, &output), c.value) << c.line;
    // Blank lines, trailing letters and overflow are not errors, so nothing may be printed for
    // them.
    EXPECT_EQ(output, "") << c.line;
  }
}

// Each operand name, in either case and with letters after it, reads its
// field of the object or of the one before; an operand that no name begins
// is unknown.
TEST(Expression, EveryOperandNameAndTheNearMisses) {
  ObjectRecord current = DefaultObjectRecord();
  ObjectRecord previous = DefaultObjectRecord();
  std::int16_t ObjectRecord::*const members[] = {&ObjectRecord::x,  &ObjectRecord::y,  &ObjectRecord::w,
                                                 &ObjectRecord::h,  &ObjectRecord::bx, &ObjectRecord::by,
                                                 &ObjectRecord::bw, &ObjectRecord::bh};
  for (std::size_t k = 0; k < std::size(members); ++k) {
    current.*members[k] = static_cast<std::int16_t>(k + 1);
    previous.*members[k] = static_cast<std::int16_t>(k + 11);
  }
  struct Case {
    std::string_view operand;
    std::int32_t value;  // 0 for an unknown operand
  } cases[] = {
      {"x", 1},       {"Y", 2},       {"wide", 3},    {"H", 4},       {"bx", 5},      {"BYE", 6},
      {"bw", 7},      {"bHx", 8},     {"prevx", 11},  {"PrevY", 12},  {"prevwq", 13}, {"PREVH", 14},
      {"prevbx", 15}, {"prevby", 16}, {"prevBW", 17}, {"prevbh", 18}, {"prevb", 0},   {"prevbz", 0},
      {"prevz", 0},   {"pre", 0},     {"p", 0},       {"b", 0},       {"bz", 0},      {"q", 0},
  };
  for (const Case& c : cases) {
    StringConsole console;
    LegacyPrinter consolePrinter(console);
    Diagnostics diagnostics{3, false, consolePrinter};
    const std::string line = "X " + std::string(c.operand);
    EXPECT_EQ(EvaluateExpression(line, current, previous, diagnostics), c.value) << c.operand;
    EXPECT_EQ(console.Output(), c.value != 0 ? "" : "Error: unknown operand " + std::string(c.operand) + " on line 3")
        << c.operand;
  }
}

TEST(Expression, OnlyOperatorAtTheEndOfALongLine) {
  // Every operand before the one operator is added by it, since the next
  // operator is searched from each operand.
  std::string line = "X ";
  // The length makes the cost visible too: searching the rest of the line afresh from each of
  // 20,000 operands would take time in the square of their number.
  for (int i = 0; i < 20000; ++i) line += "1 ";
  EXPECT_EQ(Eval(line + "+1"), 20001);
  EXPECT_EQ(Eval(line + "*1"), 1);
}

TEST(Expression, MessagesEndWithoutLineFeed) {
  std::string output;
  // A division by zero is reported and leaves the left side as it was, here 7.
  EXPECT_EQ(Eval("X 7%0", &output), 7);
  EXPECT_EQ(output, "Error: divide by 0 on line 3");
  EXPECT_EQ(Eval("X prev", &output), 0);
  EXPECT_EQ(output, "Error: unknown operand prev on line 3");
  // An unknown operand counts as 0 and evaluation goes on: 0+0+2 is 2, with one message for each
  // of the two names.
  EXPECT_EQ(Eval("X a+p+2", &output), 2);
  EXPECT_EQ(output, "Error: unknown operand a on line 3Error: unknown operand p on line 3");
}

TEST(FieldValue, NumericMembersAndSharedMembers) {
  // Values are cut to the width of their member: 70000 - 65536 = 4464 in 16 bits, 258 - 256 = 2
  // and -1 becomes 255 in a font's 8 bits.
  Parsed p = Parse(kKindMath, {"X 70000", "FONT 258", "BFONT 0-1", "DECIMALS 2", "DIGITS 3"});
  EXPECT_EQ(p.record.x, 4464);
  EXPECT_EQ(p.record.font, 2);
  EXPECT_EQ(p.record.buttonFont, 255);
  EXPECT_EQ(p.record.cycleOrFormat, 0x43);
  EXPECT_EQ(Parse(kKindMath, {"DECIMALS 65"}).record.cycleOrFormat, 0x81);
  EXPECT_EQ(Parse(kKindMath, {"DIGITS 70"}).record.cycleOrFormat, 70);
  // CYCLE shares its member with DECIMALS and DIGITS and replaces what they stored, so the order
  // of the lines matters. RECORD and KEY share one in the same way.
  EXPECT_EQ(Parse(kKindMath, {"DECIMALS 2", "CYCLE 5"}).record.cycleOrFormat, 5);
  EXPECT_EQ(Parse(kKindMath, {"RECORD 9", "KEY x"}).record.recordOrKey, static_cast<std::int16_t>(PasskeyHash("x")));
}

TEST(FieldValue, SxAndSyLandInAuxWordsOnlyForPopImage) {
  Parsed image = Parse(kKindImage, {"SX 12", "SY 13"});
  EXPECT_EQ(image.record.bx, 12);
  EXPECT_EQ(image.record.by, 13);
  Parsed popimage = Parse(kKindPopImage, {"SX 12", "SY 13"});
  EXPECT_EQ(popimage.record.auxWords[0], 12);
  EXPECT_EQ(popimage.record.auxWords[1], 13);
  // The button position must stay at its default, since SX went to the auxiliary words instead.
  EXPECT_EQ(popimage.record.bx, 0);
}

TEST(FieldValue, NumberLists) {
  ObjectRecord r = Parse(kKindList, {"TABS 10 20 30"}).record;
  EXPECT_EQ(r.tabs[0], 10);
  EXPECT_EQ(r.tabs[2], 30);
  // Places the list does not fill hold -1, up to the last one.
  EXPECT_EQ(r.tabs[3], -1);
  EXPECT_EQ(r.tabs[63], -1);
  // A comma ends the list, whereas a minus sign below starts the next number, so 10-20 is read as
  // 10 and -20.
  r = Parse(kKindList, {"TABS 10,20"}).record;
  EXPECT_EQ(r.tabs[0], 10);
  EXPECT_EQ(r.tabs[1], -1);
  r = Parse(kKindList, {"TABS 10-20"}).record;
  EXPECT_EQ(r.tabs[1], -20);
  // Page n is bit n - 1: pages 1 and 3 give 1 + 4 = 5. Numbers outside 1 to 32 set no bit, so of
  // 32 33 64 2 only bits 31 and 1 remain.
  EXPECT_EQ(Parse(kKindList, {"PAGES 1 3"}).record.pages, 5u);
  EXPECT_EQ(Parse(kKindList, {"PAGES 0 -2"}).record.pages, 0u);
  EXPECT_EQ(Parse(kKindList, {"PAGES 32 33 64 2"}).record.pages, 0x80000002u);
}

TEST(FieldValue, StyleWordsAndTheirWarnings) {
  // A second STYLE line adds its bits to those of the first instead of replacing them.
  Parsed p = Parse(kKindList, {"STYLE BUTTON_SCROLL_C inverted", "STYLE filled"});
  EXPECT_EQ(p.record.style, 1u << 18 | 1u << 22 | 1u << 0 | 1u << 6);
  EXPECT_EQ(p.output, "   Warning (Line 42):  Style Tag filled not supported by object LIST\n");

  p = Parse(kKindLabel, {"STYLE BUTTON_SCROLL_O NOSUCH"});
  // Tags the object does not support are stored all the same. The warning comes once for each
  // unsupported bit, so this one word with four bits prints it four times.
  EXPECT_EQ(p.record.style, 1u << 18 | 1u << 22 | 1u << 23 | 1u << 24);
  EXPECT_EQ(p.output,
            "   Warning (Line 42):  Style Tag BUTTON_SCROLL_O not supported by object LABEL\n"
            "   Warning (Line 42):  Style Tag BUTTON_SCROLL_O not supported by object LABEL\n"
            "   Warning (Line 42):  Style Tag BUTTON_SCROLL_O not supported by object LABEL\n"
            "   Warning (Line 42):  Style Tag BUTTON_SCROLL_O not supported by object LABEL\n"
            "   Warning (Line 42):  Unknown Style Tag NOSUCH\n");

  p = Parse(kKindList, {"STYLE BUTTON_SELECT_B"});
  EXPECT_EQ(p.output, "   Warning (Line 42):  Style Tag BUTTON_SELECT_B not supported by object LIST\n");
  p = Parse(kKindList, {"STYLE a b c d e f g h INVERTED"}, false);  // ninth word dropped, no messages
  // The words a to h are unknown and set nothing, so a style of 0 shows that INVERTED was never
  // reached.
  EXPECT_EQ(p.record.style, 0u);
  EXPECT_EQ(p.output, "");
}

TEST(FieldValue, LinksResolveThroughTheIdTable) {
  IdTable ids;
  ids.Add("A", 3);
  ids.Add("a", 9);  // the first equal entry wins
  Parsed p = Parse(kKindList, {"LINKS a B"}, true, ids);
  EXPECT_EQ(p.record.links[0], 3);
  // An ID that is not found still takes its place in the list, as -1, so later links keep their
  // positions.
  EXPECT_EQ(p.record.links[1], -1);
  EXPECT_EQ(p.output, "   Error   (line 42): Link ID B not found\n");
  EXPECT_EQ(Parse(kKindList, {"LINKS B"}, false, ids).output, "");
}

// Record numbers up to 65,534 fill all 16 bits; an ID whose object lies past
// the last record a database can hold links nowhere.
TEST(FieldValue, LinksReachEveryRecordOfADatabase) {
  IdTable ids;
  ids.Add("mid", 32768);
  ids.Add("last", 65534);
  ids.Add("beyond", 65535);
  ids.Add("far", 65536);
  Parsed p = Parse(kKindList, {"LINKS mid last beyond far mid"}, true, ids);
  // Links are 16-bit and signed, so 32768 is held as -32768 and 65534 as -2. 65535 would come out
  // as -1, the mark for no link, which is why it counts as not found.
  EXPECT_EQ(p.record.links, (std::array<std::int16_t, kMaxLinks>{-32768, -2, -1, -1, -32768, -1, -1, -1}));
  EXPECT_EQ(p.output,
            "   Error   (line 42): Link ID beyond not found\n"
            "   Error   (line 42): Link ID far not found\n");
  // Counting stops at the first -1, so the valid link in the fifth place is not included.
  EXPECT_EQ(LeadingLinks(p.record.links), 2);
}

// Surrounding blanks go first, then one quote at the front and one at the end, each on its own:
// Say "hi" loses its last quote though it has none in front. Quotes further in stay. Text is cut
// to 31 characters, leaving room for the NUL.
TEST(FieldValue, ButtonCaptions) {
  struct Case {
    std::string_view line;
    std::string caption;
  } cases[] = {
      {"BTEXT Next\n", "Next"},
      {"BTEXT \"Next\"\n", "Next"},
      {"BTEXT \"Next\n", "Next"},
      {"BTEXT \"Say \"hi\"\"  \n", "Say \"hi\""},
      {"BTEXT Say \"hi\"\n", "Say \"hi"},
      {"BTEXT\n", ""},
      {"BTEXT \"\n", ""},
      {"  BTEXT   two words \r", "two words"},
      {"BTEXT 0123456789012345678901234567890123456789\n", "0123456789012345678901234567890"},
  };
  for (const Case& c : cases) {
    ObjectRecord r = Parse(kKindGoto, {c.line}).record;
    EXPECT_EQ(std::string(r.buttonText.data()), c.caption) << c.line;
  }
  // A shorter caption leaves the bytes after its NUL as the earlier one left them.
  ObjectRecord r = Parse(kKindGoto, {"BTEXT Longer", "BTEXT ab"}).record;
  // The length is given because the string holds a NUL: ab and its NUL cover Lon, and ger with the
  // older NUL is still behind them.
  EXPECT_EQ(std::string(r.buttonText.data(), 7), std::string("ab\0ger\0", 7));
}

TEST(FieldValue, Passkeys) {
  // Blanks and line ends around the passkey are dropped before hashing, but the one between the
  // words is part of it.
  Parsed p = Parse(kKindPassword, {"KEY  Open Sesame \r\n"});
  EXPECT_EQ(p.record.recordOrKey, static_cast<std::int16_t>(PasskeyHash("Open Sesame")));
  p = Parse(kKindPassword, {"RECORD 5", "KEY   \n"});
  // A blank passkey is refused without touching the shared member, so the 5 from RECORD survives.
  EXPECT_EQ(p.record.recordOrKey, 5);
  EXPECT_EQ(p.output, "   Error   (Line 42):  Invalid passkey specified\n");
  EXPECT_EQ(Parse(kKindPassword, {"KEY"}, false).output, "");
}

}  // namespace
}  // namespace folio
