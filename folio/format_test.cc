// Checks the encode and parse pair of each text form and the decimal writing they share.
#include "folio/format.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>

namespace folio {
namespace {

// Checks number writing and reference reading against tables of texts, with the limits among the
// cases. Each test stands alone and shares no state with the others. Here out starts as "x" to
// show that AppendDecimal adds to a text rather than replacing it, and 123456 with minDigits 5
// shows that the minimum pads but never cuts.
TEST(Format, DecimalsWithLeadingZeros) {
  struct Case {
    std::uint64_t value;
    std::size_t minDigits;
    const char* text;
  } cases[] = {
      {0, 0, "0"},
      {7, 5, "00007"},
      {65534, 5, "65534"},
      {123456, 5, "123456"},
      {42, 1, "42"},
      {0, 3, "000"},
      {UINT64_MAX, 0, "18446744073709551615"},
  };
  for (const Case& c : cases) {
    std::string out = "x";
    AppendDecimal(out, c.value, c.minDigits);
    EXPECT_EQ(out, std::string("x") + c.text);
  }
  std::string signedDigits;
  // INT64_MIN has no positive counterpart in 64 signed bits, so it tests the magnitude being taken
  // unsigned.
  for (std::int64_t value : {std::int64_t{0}, std::int64_t{-7}, std::int64_t{32767}, std::int64_t{-32768}, INT64_MIN}) {
    AppendSignedDecimal(signedDigits, value);
    signedDigits.push_back(' ');
  }
  EXPECT_EQ(signedDigits, "0 -7 32767 -32768 -9223372036854775808 ");
  std::string digits;
  AppendInlineDigits(digits, 12);
  // Six digits are written in full, directly after the "00012" already there.
  AppendInlineDigits(digits, 123456);
  EXPECT_EQ(digits, "00012123456");
}

TEST(Format, ResourceReferencesReadBackWhatIsWritten) {
  EXPECT_EQ(ResourceReferenceText(0), "!@0");
  EXPECT_EQ(ResourceReferenceText(4711), "!@4711");
  // recordCount is the first number refused: 4711 is read with 4712 records but not with 4711.
  // "!@123456" gets a million records so that only its length can rule it out.
  struct Case {
    const char* text;
    std::size_t recordCount;
    std::optional<std::size_t> record;
  } cases[] = {
      {"!@0", 1, 0},
      {"!@4711", 4712, 4711},
      {"!@4711", 4711, std::nullopt},  // not a record
      {"!@07", 10, std::nullopt},      // a leading zero is not written
      {"!@", 10, std::nullopt},
      {"!@1x", 10, std::nullopt},
      {"@1", 10, std::nullopt},
      {"!@123456", 1000000, std::nullopt},  // more than five digits
      {"!@3 ", 10, std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(ResourceReference(c.text, c.recordCount), c.record) << c.text;
}

TEST(Format, InlineReferencesNeedBothMarksAndFiveDigits) {
  struct Case {
    const char* text;
    std::size_t at;
    char mark;
    std::optional<std::size_t> record;
  } cases[] = {
      {"see @00003@ here", 4, kInlineMark, 3},
      {"see #00003# here", 4, kInlineHashMark, 3},
      {"see #00003# here", 4, kInlineMark, std::nullopt},  // the other mark
      {"@00003#", 0, kInlineMark, std::nullopt},
      {"@0003@", 0, kInlineMark, std::nullopt},
      {"@00010@", 0, kInlineMark, std::nullopt},  // beyond the records
      {"@00003", 0, kInlineMark, std::nullopt},   // the text ends first
      {"@0a003@", 0, kInlineMark, std::nullopt},
  };
  // The count is 10 in each case, so "@00010@" is the first number out of range. "@0003@" has six
  // characters where seven are needed and fails on length before its marks are compared.
  for (const Case& c : cases) EXPECT_EQ(InlineReference(c.text, c.at, 10, c.mark), c.record) << c.text;
}

}  // namespace
}  // namespace folio
