// Checks the vocabulary's rows against the masks of the reference, its lookups and the style word decoding.
#include "folio/vocabulary.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <optional>
#include <string_view>

namespace folio {
namespace {

// The masks of the reference tables, as numbers: the rows of the vocabulary
// name their fields and style tags, and must come to these.
struct KindMasks {
  int kind;
  std::uint32_t required;
  std::uint32_t optional;
  std::uint32_t styles;
};

// clang-format off
constexpr KindMasks kReferenceMasks[] = {
    {0, 0x0002000F, 0x18C0E400, 0x01DEFF9F},
    {1, 0x000200FF, 0x19C0E400, 0x01FEFFD7},
    {2, 0x0002000F, 0x1800FC00, 0x01C6FF1F},
    {3, 0x000300FF, 0x1900E400, 0x01E6FF57},
    {4, 0x0002000F, 0x18C0E400, 0x01DE009B},
    {5, 0x0002000F, 0x1840C400, 0x00000081},
    {6, 0x000100F0, 0x0920C000, 0x00200040},
    {7, 0x00020003, 0x18004400, 0x00000301},
    {8, 0x000C030F, 0x0800D800, 0x01C40018},
    {9, 0x0000000F, 0x08004000, 0x00000070},
    {10, 0x00020000, 0x10000000, 0x00000000},
    {11, 0x00100000, 0x00024000, 0x00010080},
    {12, 0x00020000, 0x10000000, 0x00000000},
    {13, 0x000300F0, 0x1900C40F, 0x00200042},
    {14, 0x000D03FF, 0x0900D800, 0x01E40058},
    {15, 0x0002000F, 0x18C0E400, 0x01DEFFDF},
    {16, 0x0002000F, 0x1800E400, 0x01C6FF1F},
    {17, 0x00000003, 0x00000000, 0x00000000},
    {18, 0x000300F0, 0x1900E40F, 0x01E6FF57},
    {19, 0x000300F0, 0x1900C000, 0x00200040},
    {20, 0x0002000F, 0x1E00C400, 0x00000319},
    {21, 0x000100F0, 0x0920C000, 0x00200040},
    {22, 0x000200FF, 0x19C1E400, 0x01FE00D3},
    {23, 0x0002200F, 0x18C0C400, 0x01DEFF9F},
    {24, 0x00000000, 0x00000000, 0x00000000},
    {25, 0x00000000, 0x00000000, 0x00000000},
    {26, 0x00000000, 0x00000000, 0x00000000},
    {27, 0x00000000, 0x00000000, 0x00000000},
    {28, 0x00000000, 0x00000000, 0x00000000},
    {29, 0x00000000, 0x00000000, 0x00000000},
    {30, 0x00000000, 0x00000000, 0x00000000},
    {31, 0x000220FF, 0x19C0C400, 0x01FEFFD7},
    {32, 0x008100F0, 0x09400000, 0x00200040},
    {33, 0x00000000, 0x00000000, 0x00000000},
    {34, 0x00000000, 0x00000000, 0x00000000},
    {35, 0x00000000, 0x00000000, 0x00000000},
    {36, 0x00000000, 0x00000000, 0x00000000},
    {37, 0x00000000, 0x00000000, 0x00000000},
    {38, 0x002100F0, 0x0900C000, 0x00200040},
    {39, 0x0002000F, 0x1800D800, 0x00000068},
    {40, 0x000300FF, 0x1900C000, 0x00200079},
};
// clang-format on

TEST(Vocabulary, EveryRowHasTheMasksOfTheReference) {
  ASSERT_EQ(std::size(kReferenceMasks), static_cast<std::size_t>(kKindCount));
  for (const KindMasks& masks : kReferenceMasks) {
    const KindRow& row = kKinds[static_cast<std::size_t>(masks.kind)];
    SCOPED_TRACE(row.keyword);
    EXPECT_EQ(row.requiredFields, masks.required);
    EXPECT_EQ(row.optionalFields, masks.optional);
    EXPECT_EQ(row.styles, masks.styles);
    EXPECT_EQ(row.requiredFields & row.optionalFields, 0u);
    EXPECT_EQ((row.requiredFields | row.optionalFields) >> kFieldCount, 0u);
    EXPECT_EQ(row.styles >> 25, 0u);  // no kind supports bits 25 to 27
  }
}

// The lookups return table indexes, so the expected numbers change if a row is moved or inserted
// before them. A match takes the whole word: a keyword with one more letter, such as POPIMAGES,
// gives -1.
TEST(Vocabulary, LookupsIgnoreCase) {
  EXPECT_EQ(FindKind("popimage"), 14);
  EXPECT_EQ(FindKind("PopImage"), 14);
  EXPECT_EQ(FindKind("$$unused4$$"), 27);
  EXPECT_EQ(FindKind("POPIMAGES"), -1);
  EXPECT_EQ(FindField("compress"), 28);
  EXPECT_EQ(FindField("Text"), 17);
  EXPECT_EQ(FindField("TEXTS"), -1);
  // Words are compared eight bytes at a time: past the first eight and the
  // first sixteen, and with bytes next to a to z or of 0x80 and above.
  const std::uint32_t longest = StyleWordBits("ALIGN_CENTER_START");
  // Checked first because the next two comparisons would also hold if every spelling were unknown
  // and gave 0.
  EXPECT_NE(longest, 0u);
  EXPECT_EQ(StyleWordBits("align_center_start"), longest);
  EXPECT_EQ(StyleWordBits("Align_Center_StarT"), longest);
  // Near misses of an 18-character word, which is two groups of eight bytes and two left over.
  // They change or drop the last byte, add one, or swap a byte inside. 0x7F is the underscore
  // (0x5F) with the letter-case bit 0x20 set, and 0xC1 and 0xE1 are A and a with the top bit set,
  // so case folding that touched more than real letters would accept them.
  for (std::string_view near : {"ALIGN_CENTER_STARX", "ALIGN_CENTER_STAR", "ALIGN_CENTER_STARTS", "ALIGN`CENTER_START",
                                "ALIGN_CENTER_ST\xc1RT", "ALIGN_CENTER_ST\xe1RT", "ALIGN_CENTER\x7fSTART"}) {
    EXPECT_EQ(StyleWordBits(near), 0u) << near;
  }
  EXPECT_EQ(FindKind("$$UNUSED4$$"), 27);
  // Byte 0x04 is the dollar sign (0x24) without bit 0x20. The length equals the keyword's, so only
  // a comparison that folds case for letters alone tells them apart.
  EXPECT_EQ(FindKind("$$unused4$\x04"), -1);
  // 0xC5 and, below, 0xE5 are E and e with the top bit set; neither may pass for the letter in
  // TEXT.
  EXPECT_EQ(FindField("T\xc5XT"), -1);
  EXPECT_EQ(FindField("t\xe5xt"), -1);
}

// The button letters count from A = 1, and that number's binary digits are spread over style bits:
// 18, 22, 23 and 24 for scroll, 19, 25 and 26 for select. BUTTON_SCROLL_C is 3, so bits 18 and 22;
// BUTTON_SELECT_F is 6, so bits 25 and 26. BUTTON_SCROLL_P would be 16, which four bits can't
// hold, and gives 0 like any unknown word.
TEST(Vocabulary, StyleWordDecoding) {
  struct Case {
    std::string_view word;
    // The complete mask the word must give, so a stray extra bit fails as well as a missing one.
    std::uint32_t bits;
  } cases[] = {
      {"BUTTON_SCROLL_A", 1u << 18},
      {"BUTTON_SCROLL_C", 1u << 18 | 1u << 22},
      {"button_scroll_o", 1u << 18 | 1u << 22 | 1u << 23 | 1u << 24},
      {"BUTTON_SCROLL_H", 1u << 24},
      {"BUTTON_SELECT_B", 1u << 25},
      {"BUTTON_SELECT_F", 1u << 25 | 1u << 26},
      {"BUTTON_SELECT_G", 1u << 19 | 1u << 25 | 1u << 26},
      {"inverted", 1u << 0},
      {"COMPRESS", 1u << 27},
      {"BUTTON_SCROLL", 1u << 18},
      {"NOSUCH", 0},
      {"BUTTON_SCROLL_P", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(StyleWordBits(c.word), c.bits) << c.word;
}

TEST(Vocabulary, TextLabelsAndReferenceScanning) {
  EXPECT_EQ(TextLabelField(kKindImage), kFieldDatabase);
  EXPECT_EQ(TextLabelField(kKindGoto), kFieldTarget);
  EXPECT_EQ(TextLabelField(38), kFieldTarget);  // INPUT
  EXPECT_EQ(TextLabelField(kKindList), kFieldText);
  EXPECT_EQ(TextLabelField(kKindTextResource), kFieldText);
  int unscanned = 0;
  // The negated bool adds 1 for each kind whose references are kept. The total of 20 includes the
  // seven unused kinds and has to follow any change to the references column.
  for (int k = 0; k < kKindCount; ++k) unscanned += !ScansInlineReferences(k);
  EXPECT_EQ(unscanned, 20);
  EXPECT_FALSE(ScansInlineReferences(kKindGoto));
  EXPECT_TRUE(ScansInlineReferences(kKindTextResource));
  // INPUT is labelled TARGET like GOTO, yet its references are resolved and GOTO's are kept:
  // neither setting can be derived from the other.
  EXPECT_TRUE(ScansInlineReferences(38));
  // -1 is what FindKind returns for an unknown word. Numbers just outside the table at either end
  // have to give an answer without indexing kKinds.
  EXPECT_FALSE(ScansInlineReferences(-1));
  EXPECT_FALSE(ScansInlineReferences(kKindCount));
}

// The label and the group of each row, against the rules the lister and the
// compiler follow: DATABASE where the kind takes it, else TARGET, else TEXT;
// text resources alone are written before the objects.
TEST(Vocabulary, EveryRowsLabelAndGroupFollowTheRules) {
  for (int k = 0; k < kKindCount; ++k) {
    SCOPED_TRACE(KindNames[k]);
    // Support covers both masks: TARGET is optional for GOTO but required for INPUT, and both must
    // get it as their label.
    const int label = FieldSupported(k, kFieldDatabase) ? kFieldDatabase
                      : FieldSupported(k, kFieldTarget) ? kFieldTarget
                                                        : kFieldText;
    EXPECT_EQ(TextLabelField(k), label);
    // Comparing two truth values checks both directions: TRES is in the text resource group and no
    // other kind is. TXRES has the same masks as TRES but belongs with the objects.
    EXPECT_EQ(EmitGroupOf(k) == EmitGroup::kTextResources, k == kKindTextResource);
  }
  // A kind outside the table falls back to TEXT and to the object group.
  EXPECT_EQ(TextLabelField(kKindCount), kFieldText);
  EXPECT_EQ(EmitGroupOf(-1), EmitGroup::kObjects);
}

// What the compiler stores for a number field is what the lister lists back,
// and a field listed only when it differs from the default is not listed at it.
TEST(Vocabulary, NumberFieldsListWhatTheyStore) {
  struct Case {
    int kind;
    int field;
    std::int32_t value;
    // The number expected on the listed line, or nullopt when no line is written. DELAY is left
    // out at 10 and written at 0, so its default is 10, while DEFAULT is written even at 0 because
    // its row lists it always.
    std::optional<int> listed;
  } cases[] = {
      {kKindList, kFieldX, -5, -5},
      {kKindList, kFieldX, 0x12345, 0x2345},  // cut to 16 bits
      {kKindList, kFieldFont, 0x1C8, 200},    // cut to 8 bits
      {kKindList, kFieldFont, 0, std::nullopt},
      {kKindList, kFieldDelay, 10, std::nullopt},
      {kKindList, kFieldDelay, 0, 0},
      {kKindList, kFieldDefault, 0, 0},
      {kKindList, kFieldMaxval, 0, std::nullopt},
      {kKindPopImage, kFieldSx, 3, 3},
      {kKindList, kFieldSy, 4, 4},
      {kKindMath, kFieldDecimals, 2, 2},
      {kKindMath, kFieldDigits, 0x47, 7},
      {kKindList, kFieldTabs, 1, std::nullopt},  // not a number field
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(FieldNames[c.field]);
    // A new record for each case, so that the other members hold their defaults and nothing stored
    // by an earlier case is listed.
    ObjectRecord record;
    // The kind goes in before the value is stored, since SX and SY choose their member by it: an
    // aux word for POPIMAGE, BX or BY otherwise.
    record.kind = static_cast<std::int16_t>(c.kind);
    StoreNumber(record, c.field, c.value);
    // The value passes through the width of its store: FONT 0x1C8 keeps its low byte 0xC8, which
    // is 200, and DIGITS 0x47 keeps its low six bits, which is 7.
    EXPECT_EQ(ListedNumber(record, c.field), c.listed);
  }
  ObjectRecord popImage;
  popImage.kind = kKindPopImage;
  StoreNumber(popImage, kFieldSy, 9);
  EXPECT_EQ(popImage.auxWords[1], 9);
  // BY must still hold its default, which shows that SY on a POPIMAGE did not also overwrite the
  // button position.
  EXPECT_EQ(popImage.by, ObjectRecord{}.by);
  ObjectRecord list;
  // No kind is set, so this relies on a default record not being a POPIMAGE; SY then shares its
  // member with BY.
  StoreNumber(list, kFieldSy, 9);
  EXPECT_EQ(list.by, 9);
  ObjectRecord math;
  StoreNumber(math, kFieldDecimals, 3);
  // DECIMALS and DIGITS share cycleOrFormat, and the flag bit tells which was given. The low six
  // bits hold 3 here, but without its own flag DIGITS is not listed.
  EXPECT_EQ(ListedNumber(math, kFieldDigits), std::nullopt);
  // The constant is the flag's value rather than a bit number, and 3 fits in the six bits for the
  // number, so the sum is the whole stored word.
  EXPECT_EQ(math.cycleOrFormat, kFormatDecimalsBit + 3);
}

}  // namespace
}  // namespace folio
