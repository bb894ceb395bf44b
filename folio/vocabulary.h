// The folio vocabulary: one row per kind and one per field (keyword, what it takes, how it is stored, written and
// listed), style and button keywords.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string_view>

#include "folio/format.h"
#include "folio/object_record.h"

namespace folio {

constexpr int kKindCount = 41;
constexpr int kFieldCount = 29;
constexpr int kStyleCount = 28;
// A STYLE or LINKS line is read for its first eight words, one link each.
constexpr int kWordsPerLine = 8;

// ObjectKind values that the programs treat specially.
enum ObjectKind : int {
  kKindList = 0,
  kKindGoto = 6,
  kKindLabel = 7,
  kKindImage = 8,
  kKindTextObject = 10,  // TXRES: an ordinary object that takes a text resource's fields
  kKindPassword = 11,
  kKindTextResource = 12,  // TRES: no screen object, a text that other objects refer to
  kKindPopImage = 14,
  kKindMath = 20,
  kKindTable = 23,
};

// FieldId values: the index of each field keyword, also its bit in the masks.
// clang-format off
enum FieldId : int {
  kFieldX, kFieldY, kFieldW, kFieldH, kFieldBx, kFieldBy, kFieldBw, kFieldBh,
  kFieldSx, kFieldSy, kFieldFont, kFieldCycle, kFieldDelay, kFieldTabs, kFieldStyle,
  kFieldLinks, kFieldBtext, kFieldText, kFieldRecord, kFieldDatabase, kFieldKey,
  kFieldTarget, kFieldDefault, kFieldMaxval, kFieldBfont, kFieldDecimals, kFieldDigits,
  kFieldPages, kFieldCompress,
};
// clang-format on

// Which records a kind's objects are written with: every text resource
// first, numbered from 0, then the other objects in source order.
enum class EmitGroup : std::uint8_t { kTextResources, kObjects };

// What becomes of the inline references in a kind's texts.
enum class InlineReferences : std::uint8_t { kKept, kResolved };

// How a field line's value is kept in the record.
enum class FieldStore : std::uint8_t {
  kWord,         // a number cut to 16 bits, in the member `word`
  kByte,         // a number cut to 8 bits, in the member `byte`
  kButtonOrAux,  // SX, SY: in auxWords[detail] for POPIMAGE, in `word` (BX or BY) for every other kind
  kFormat,       // DECIMALS, DIGITS: the flag bit `detail` over the number's low six bits, in cycleOrFormat
  kOwnForm,  // a list, style words, a caption, a passkey, a text body or COMPRESS, each read and listed by its own code
};

// When the lister writes a number field's line; a DECIMALS or DIGITS line
// is written when its flag bit is set.
enum class FieldListing : std::uint8_t { kAlways, kUnlessDefault };

// What the vocabulary knows of one field: its keyword, where the compiler
// keeps its value and when the lister lists it.
struct FieldRow {
  std::string_view keyword;
  FieldStore store = FieldStore::kOwnForm;
  std::int16_t ObjectRecord::*word = nullptr;
  std::uint8_t ObjectRecord::*byte = nullptr;
  int detail = 0;  // kButtonOrAux: the aux word of POPIMAGE; kFormat: the flag bit
  FieldListing listing = FieldListing::kAlways;
};

// One row per field, indexed by FieldId.
inline constexpr std::array<FieldRow, kFieldCount> kFields = {{
    {.keyword = "X", .store = FieldStore::kWord, .word = &ObjectRecord::x},
    {.keyword = "Y", .store = FieldStore::kWord, .word = &ObjectRecord::y},
    {.keyword = "W", .store = FieldStore::kWord, .word = &ObjectRecord::w},
    {.keyword = "H", .store = FieldStore::kWord, .word = &ObjectRecord::h},
    {.keyword = "BX", .store = FieldStore::kWord, .word = &ObjectRecord::bx},
    {.keyword = "BY", .store = FieldStore::kWord, .word = &ObjectRecord::by},
    {.keyword = "BW", .store = FieldStore::kWord, .word = &ObjectRecord::bw},
    {.keyword = "BH", .store = FieldStore::kWord, .word = &ObjectRecord::bh},
    {.keyword = "SX", .store = FieldStore::kButtonOrAux, .word = &ObjectRecord::bx, .detail = 0},
    {.keyword = "SY", .store = FieldStore::kButtonOrAux, .word = &ObjectRecord::by, .detail = 1},
    {.keyword = "FONT",
     .store = FieldStore::kByte,
     .byte = &ObjectRecord::font,
     .listing = FieldListing::kUnlessDefault},
    {.keyword = "CYCLE",
     .store = FieldStore::kWord,
     .word = &ObjectRecord::cycleOrFormat,
     .listing = FieldListing::kUnlessDefault},
    {.keyword = "DELAY",
     .store = FieldStore::kWord,
     .word = &ObjectRecord::delay,
     .listing = FieldListing::kUnlessDefault},
    {.keyword = "TABS"},
    {.keyword = "STYLE"},
    {.keyword = "LINKS"},
    {.keyword = "BTEXT"},
    {.keyword = "TEXT"},
    {.keyword = "RECORD", .store = FieldStore::kWord, .word = &ObjectRecord::recordOrKey},
    {.keyword = "DATABASE"},
    {.keyword = "KEY"},
    {.keyword = "TARGET"},
    {.keyword = "DEFAULT", .store = FieldStore::kWord, .word = &ObjectRecord::defaultValue},
    {.keyword = "MAXVAL",
     .store = FieldStore::kWord,
     .word = &ObjectRecord::maxValue,
     .listing = FieldListing::kUnlessDefault},
    {.keyword = "BFONT",
     .store = FieldStore::kByte,
     .byte = &ObjectRecord::buttonFont,
     .listing = FieldListing::kUnlessDefault},
    {.keyword = "DECIMALS", .store = FieldStore::kFormat, .detail = kFormatDecimalsBit},
    {.keyword = "DIGITS", .store = FieldStore::kFormat, .detail = kFormatDigitsBit},
    {.keyword = "PAGES"},
    {.keyword = "COMPRESS"},
}};

// The keywords of the fields, by FieldId.
inline constexpr std::array<std::string_view, kFieldCount> FieldNames = [] {
  std::array<std::string_view, kFieldCount> names{};
  for (std::size_t f = 0; f < names.size(); ++f) names[f] = kFields[f].keyword;
  return names;
}();

inline constexpr std::array<std::string_view, kStyleCount> StyleNames = {
    "INVERTED",
    "HORIZ_RULE",
    "VERT_RULE",
    "NO_BORDER",
    "BOLD_BORDER",
    "ROUND_BORDER",
    "FILLED",
    "REGISTER",
    "ALIGN_RIGHT",
    "ALIGN_CENTER",
    "ALIGN_LEFT_START",
    "ALIGN_RIGHT_START",
    "ALIGN_CENTER_START",
    "ALIGN_LEFT_END",
    "ALIGN_RIGHT_END",
    "ALIGN_CENTER_END",
    "LOCKOUT",
    "NO_SCROLL",
    "BUTTON_SCROLL",
    "BUTTON_SELECT",
    "STROKE_FIND",
    "SQUARE_BUTTON",
    "BUTTON_SCROLL_BIT1",
    "BUTTON_SCROLL_BIT2",
    "BUTTON_SCROLL_BIT3",
    "BUTTON_SELECT_BIT1",
    "BUTTON_SELECT_BIT2",
    "COMPRESS",
};

// The mask with the given bits set.
constexpr std::uint32_t Bits(std::initializer_list<int> bits) {
  std::uint32_t mask = 0;
  for (int bit : bits) mask |= 1u << bit;
  return mask;
}

// The index of the name in names, or -1.
template <std::size_t N>
constexpr int IndexOfName(const std::array<std::string_view, N>& names, std::string_view name) {
  for (std::size_t i = 0; i < N; ++i) {
    if (names[i] == name) return static_cast<int>(i);
  }
  return -1;
}

// The bit of a style tag, found by its keyword; -1 when no tag has it.
constexpr int StyleBit(std::string_view name) { return IndexOfName(StyleNames, name); }

namespace vocabulary_rows {

// Not constexpr: reached only for a word of a row that no keyword equals,
// where it stops the build.
void NoSuchKeyword(std::string_view word);

// The bits of the blank-separated words, each the name of its bit in names.
template <std::size_t N>
consteval std::uint32_t NamedBits(std::string_view words, const std::array<std::string_view, N>& names) {
  std::uint32_t mask = 0;
  while (!words.empty()) {
    const std::size_t blank = words.find(' ');
    const std::string_view word = words.substr(0, blank);
    words.remove_prefix(blank == std::string_view::npos ? words.size() : blank + 1);
    const int bit = IndexOfName(names, word);
    if (bit < 0) NoSuchKeyword(word);
    mask |= 1u << bit;
  }
  return mask;
}

// A kind's field mask from field keywords, its style mask from style tags.
consteval std::uint32_t Fields(std::string_view keywords) { return NamedBits(keywords, FieldNames); }
consteval std::uint32_t Styles(std::string_view tags) { return NamedBits(tags, StyleNames); }

}  // namespace vocabulary_rows

// What the vocabulary knows of one kind. Bit n of a field mask is FieldId n;
// bit n of the style mask is style bit n.
struct KindRow {
  std::string_view keyword;
  std::uint32_t requiredFields;
  std::uint32_t optionalFields;
  std::uint32_t styles;
  EmitGroup group;
  InlineReferences references;
  FieldId textLabel;  // the field under which the lister writes the kind's strings
};

// One row per kind, indexed by the kind's number: its keyword, the fields it
// must have, the fields it may have and the style tags it supports, each
// named.
inline constexpr std::array<KindRow, kKindCount> kKinds = [] {
  using vocabulary_rows::Fields;
  using vocabulary_rows::Styles;
  return std::array<KindRow, kKindCount>{{
      {"LIST", Fields("X Y W H TEXT"), Fields("FONT TABS STYLE LINKS DEFAULT MAXVAL PAGES COMPRESS"),
       Styles("INVERTED HORIZ_RULE VERT_RULE NO_BORDER BOLD_BORDER REGISTER ALIGN_RIGHT ALIGN_CENTER ALIGN_LEFT_START "
              "ALIGN_RIGHT_START ALIGN_CENTER_START ALIGN_LEFT_END ALIGN_RIGHT_END ALIGN_CENTER_END NO_SCROLL "
              "BUTTON_SCROLL BUTTON_SELECT STROKE_FIND BUTTON_SCROLL_BIT1 BUTTON_SCROLL_BIT2 BUTTON_SCROLL_BIT3"),
       EmitGroup::kObjects, InlineReferences::kResolved, kFieldText},
      {"POPLIST", Fields("X Y W H BX BY BW BH TEXT"),
       Fields("FONT TABS STYLE LINKS DEFAULT MAXVAL BFONT PAGES COMPRESS"),
       Styles("INVERTED HORIZ_RULE VERT_RULE BOLD_BORDER FILLED REGISTER ALIGN_RIGHT ALIGN_CENTER ALIGN_LEFT_START "
              "ALIGN_RIGHT_START ALIGN_CENTER_START ALIGN_LEFT_END ALIGN_RIGHT_END ALIGN_CENTER_END NO_SCROLL "
              "BUTTON_SCROLL BUTTON_SELECT STROKE_FIND SQUARE_BUTTON BUTTON_SCROLL_BIT1 BUTTON_SCROLL_BIT2 "
              "BUTTON_SCROLL_BIT3"),
       EmitGroup::kObjects, InlineReferences::kResolved, kFieldText},
      {"WINDOW", Fields("X Y W H TEXT"), Fields("FONT CYCLE DELAY TABS STYLE LINKS PAGES COMPRESS"),
       Styles("INVERTED HORIZ_RULE VERT_RULE NO_BORDER BOLD_BORDER ALIGN_RIGHT ALIGN_CENTER ALIGN_LEFT_START "
              "ALIGN_RIGHT_START ALIGN_CENTER_START ALIGN_LEFT_END ALIGN_RIGHT_END ALIGN_CENTER_END NO_SCROLL "
              "BUTTON_SCROLL BUTTON_SCROLL_BIT1 BUTTON_SCROLL_BIT2 BUTTON_SCROLL_BIT3"),
       EmitGroup::kObjects, InlineReferences::kResolved, kFieldText},
      {"POPWINDOW", Fields("X Y W H BX BY BW BH BTEXT TEXT"), Fields("FONT TABS STYLE LINKS BFONT PAGES COMPRESS"),
       Styles("INVERTED HORIZ_RULE VERT_RULE BOLD_BORDER FILLED ALIGN_RIGHT ALIGN_CENTER ALIGN_LEFT_START "
              "ALIGN_RIGHT_START ALIGN_CENTER_START ALIGN_LEFT_END ALIGN_RIGHT_END ALIGN_CENTER_END NO_SCROLL "
              "BUTTON_SCROLL SQUARE_BUTTON BUTTON_SCROLL_BIT1 BUTTON_SCROLL_BIT2 BUTTON_SCROLL_BIT3"),
       EmitGroup::kObjects, InlineReferences::kResolved, kFieldText},
      {"OUTLINE", Fields("X Y W H TEXT"), Fields("FONT TABS STYLE LINKS DEFAULT MAXVAL PAGES COMPRESS"),
       Styles("INVERTED HORIZ_RULE NO_BORDER BOLD_BORDER REGISTER NO_SCROLL BUTTON_SCROLL BUTTON_SELECT STROKE_FIND "
              "BUTTON_SCROLL_BIT1 BUTTON_SCROLL_BIT2 BUTTON_SCROLL_BIT3"),
       EmitGroup::kObjects, InlineReferences::kResolved, kFieldText},
      {"CHECKMARK", Fields("X Y W H TEXT"), Fields("FONT STYLE LINKS DEFAULT PAGES COMPRESS"),
       Styles("INVERTED REGISTER"), EmitGroup::kObjects, InlineReferences::kResolved, kFieldText},
      {"GOTO", Fields("BX BY BW BH BTEXT"), Fields("STYLE LINKS TARGET BFONT PAGES"), Styles("FILLED SQUARE_BUTTON"),
       EmitGroup::kObjects, InlineReferences::kKept, kFieldTarget},
      {"LABEL", Fields("X Y TEXT"), Fields("FONT STYLE PAGES COMPRESS"), Styles("INVERTED ALIGN_RIGHT ALIGN_CENTER"),
       EmitGroup::kObjects, InlineReferences::kResolved, kFieldText},
      {"IMAGE", Fields("X Y W H SX SY RECORD DATABASE"), Fields("CYCLE DELAY STYLE LINKS PAGES"),
       Styles("NO_BORDER BOLD_BORDER BUTTON_SCROLL BUTTON_SCROLL_BIT1 BUTTON_SCROLL_BIT2 BUTTON_SCROLL_BIT3"),
       EmitGroup::kObjects, InlineReferences::kKept, kFieldDatabase},
      {"RECT", Fields("X Y W H"), Fields("STYLE PAGES"), Styles("BOLD_BORDER ROUND_BORDER FILLED"), EmitGroup::kObjects,
       InlineReferences::kKept, kFieldText},
      {"TXRES", Fields("TEXT"), Fields("COMPRESS"), Styles(""), EmitGroup::kObjects, InlineReferences::kResolved,
       kFieldText},
      {"PASSWORD", Fields("KEY"), Fields("STYLE TEXT"), Styles("REGISTER LOCKOUT"), EmitGroup::kObjects,
       InlineReferences::kKept, kFieldText},
      {"TRES", Fields("TEXT"), Fields("COMPRESS"), Styles(""), EmitGroup::kTextResources, InlineReferences::kResolved,
       kFieldText},
      {"POPEDIT", Fields("BX BY BW BH BTEXT TEXT"), Fields("X Y W H FONT STYLE LINKS BFONT PAGES COMPRESS"),
       Styles("HORIZ_RULE FILLED SQUARE_BUTTON"), EmitGroup::kObjects, InlineReferences::kResolved, kFieldText},
      {"POPIMAGE", Fields("X Y W H BX BY BW BH SX SY BTEXT RECORD DATABASE"),
       Fields("CYCLE DELAY STYLE LINKS BFONT PAGES"),
       Styles("NO_BORDER BOLD_BORDER FILLED BUTTON_SCROLL SQUARE_BUTTON BUTTON_SCROLL_BIT1 BUTTON_SCROLL_BIT2 "
              "BUTTON_SCROLL_BIT3"),
       EmitGroup::kObjects, InlineReferences::kKept, kFieldDatabase},
      {"CHECKLIST", Fields("X Y W H TEXT"), Fields("FONT TABS STYLE LINKS DEFAULT MAXVAL PAGES COMPRESS"),
       Styles("INVERTED HORIZ_RULE VERT_RULE NO_BORDER BOLD_BORDER FILLED REGISTER ALIGN_RIGHT ALIGN_CENTER "
              "ALIGN_LEFT_START ALIGN_RIGHT_START ALIGN_CENTER_START ALIGN_LEFT_END ALIGN_RIGHT_END ALIGN_CENTER_END "
              "NO_SCROLL BUTTON_SCROLL BUTTON_SELECT STROKE_FIND BUTTON_SCROLL_BIT1 BUTTON_SCROLL_BIT2 "
              "BUTTON_SCROLL_BIT3"),
       EmitGroup::kObjects, InlineReferences::kResolved, kFieldText},
      {"EDITWINDOW", Fields("X Y W H TEXT"), Fields("FONT TABS STYLE LINKS PAGES COMPRESS"),
       Styles("INVERTED HORIZ_RULE VERT_RULE NO_BORDER BOLD_BORDER ALIGN_RIGHT ALIGN_CENTER ALIGN_LEFT_START "
              "ALIGN_RIGHT_START ALIGN_CENTER_START ALIGN_LEFT_END ALIGN_RIGHT_END ALIGN_CENTER_END NO_SCROLL "
              "BUTTON_SCROLL BUTTON_SCROLL_BIT1 BUTTON_SCROLL_BIT2 BUTTON_SCROLL_BIT3"),
       EmitGroup::kObjects, InlineReferences::kResolved, kFieldText},
      {"GRAFFITI", Fields("X Y"), Fields(""), Styles(""), EmitGroup::kObjects, InlineReferences::kKept, kFieldText},
      {"POPMERGE", Fields("BX BY BW BH BTEXT TEXT"), Fields("X Y W H FONT TABS STYLE LINKS BFONT PAGES COMPRESS"),
       Styles("INVERTED HORIZ_RULE VERT_RULE BOLD_BORDER FILLED ALIGN_RIGHT ALIGN_CENTER ALIGN_LEFT_START "
              "ALIGN_RIGHT_START ALIGN_CENTER_START ALIGN_LEFT_END ALIGN_RIGHT_END ALIGN_CENTER_END NO_SCROLL "
              "BUTTON_SCROLL SQUARE_BUTTON BUTTON_SCROLL_BIT1 BUTTON_SCROLL_BIT2 BUTTON_SCROLL_BIT3"),
       EmitGroup::kObjects, InlineReferences::kResolved, kFieldText},
      {"PRINTMERGE", Fields("BX BY BW BH BTEXT TEXT"), Fields("STYLE LINKS BFONT PAGES COMPRESS"),
       Styles("FILLED SQUARE_BUTTON"), EmitGroup::kObjects, InlineReferences::kResolved, kFieldText},
      {"MATH", Fields("X Y W H TEXT"), Fields("FONT STYLE LINKS DECIMALS DIGITS PAGES COMPRESS"),
       Styles("INVERTED NO_BORDER BOLD_BORDER ALIGN_RIGHT ALIGN_CENTER"), EmitGroup::kObjects,
       InlineReferences::kResolved, kFieldText},
      {"SETPAGE", Fields("BX BY BW BH BTEXT"), Fields("STYLE LINKS TARGET BFONT PAGES"), Styles("FILLED SQUARE_BUTTON"),
       EmitGroup::kObjects, InlineReferences::kKept, kFieldTarget},
      {"POPOUTLINE", Fields("X Y W H BX BY BW BH TEXT"),
       Fields("FONT TABS STYLE LINKS BTEXT DEFAULT MAXVAL BFONT PAGES COMPRESS"),
       Styles("INVERTED HORIZ_RULE BOLD_BORDER FILLED REGISTER NO_SCROLL BUTTON_SCROLL BUTTON_SELECT STROKE_FIND "
              "SQUARE_BUTTON BUTTON_SCROLL_BIT1 BUTTON_SCROLL_BIT2 BUTTON_SCROLL_BIT3"),
       EmitGroup::kObjects, InlineReferences::kResolved, kFieldText},
      {"TABLE", Fields("X Y W H TABS TEXT"), Fields("FONT STYLE LINKS DEFAULT MAXVAL PAGES COMPRESS"),
       Styles("INVERTED HORIZ_RULE VERT_RULE NO_BORDER BOLD_BORDER REGISTER ALIGN_RIGHT ALIGN_CENTER ALIGN_LEFT_START "
              "ALIGN_RIGHT_START ALIGN_CENTER_START ALIGN_LEFT_END ALIGN_RIGHT_END ALIGN_CENTER_END NO_SCROLL "
              "BUTTON_SCROLL BUTTON_SELECT STROKE_FIND BUTTON_SCROLL_BIT1 BUTTON_SCROLL_BIT2 BUTTON_SCROLL_BIT3"),
       EmitGroup::kObjects, InlineReferences::kResolved, kFieldText},
      {"$$UNUSED1$$", Fields(""), Fields(""), Styles(""), EmitGroup::kObjects, InlineReferences::kKept, kFieldText},
      {"$$UNUSED2$$", Fields(""), Fields(""), Styles(""), EmitGroup::kObjects, InlineReferences::kKept, kFieldText},
      {"$$UNUSED3$$", Fields(""), Fields(""), Styles(""), EmitGroup::kObjects, InlineReferences::kKept, kFieldText},
      {"$$UNUSED4$$", Fields(""), Fields(""), Styles(""), EmitGroup::kObjects, InlineReferences::kKept, kFieldText},
      {"$$UNUSED5$$", Fields(""), Fields(""), Styles(""), EmitGroup::kObjects, InlineReferences::kKept, kFieldText},
      {"$$UNUSED6$$", Fields(""), Fields(""), Styles(""), EmitGroup::kObjects, InlineReferences::kKept, kFieldText},
      {"$$UNUSED7$$", Fields(""), Fields(""), Styles(""), EmitGroup::kObjects, InlineReferences::kKept, kFieldText},
      {"POPTABLE", Fields("X Y W H BX BY BW BH TABS TEXT"),
       Fields("FONT STYLE LINKS DEFAULT MAXVAL BFONT PAGES COMPRESS"),
       Styles("INVERTED HORIZ_RULE VERT_RULE BOLD_BORDER FILLED REGISTER ALIGN_RIGHT ALIGN_CENTER ALIGN_LEFT_START "
              "ALIGN_RIGHT_START ALIGN_CENTER_START ALIGN_LEFT_END ALIGN_RIGHT_END ALIGN_CENTER_END NO_SCROLL "
              "BUTTON_SCROLL BUTTON_SELECT STROKE_FIND SQUARE_BUTTON BUTTON_SCROLL_BIT1 BUTTON_SCROLL_BIT2 "
              "BUTTON_SCROLL_BIT3"),
       EmitGroup::kObjects, InlineReferences::kResolved, kFieldText},
      {"RANDOM", Fields("BX BY BW BH BTEXT MAXVAL"), Fields("DEFAULT BFONT PAGES"), Styles("FILLED SQUARE_BUTTON"),
       EmitGroup::kObjects, InlineReferences::kKept, kFieldText},
      {"YEAR", Fields(""), Fields(""), Styles(""), EmitGroup::kObjects, InlineReferences::kKept, kFieldText},
      {"MONTH", Fields(""), Fields(""), Styles(""), EmitGroup::kObjects, InlineReferences::kKept, kFieldText},
      {"DAY", Fields(""), Fields(""), Styles(""), EmitGroup::kObjects, InlineReferences::kKept, kFieldText},
      {"HOUR", Fields(""), Fields(""), Styles(""), EmitGroup::kObjects, InlineReferences::kKept, kFieldText},
      {"MINUTE", Fields(""), Fields(""), Styles(""), EmitGroup::kObjects, InlineReferences::kKept, kFieldText},
      {"INPUT", Fields("BX BY BW BH BTEXT TARGET"), Fields("STYLE LINKS BFONT PAGES"), Styles("FILLED SQUARE_BUTTON"),
       EmitGroup::kObjects, InlineReferences::kResolved, kFieldTarget},
      {"DRAW", Fields("X Y W H TEXT"), Fields("CYCLE DELAY STYLE LINKS PAGES COMPRESS"),
       Styles("NO_BORDER ROUND_BORDER FILLED"), EmitGroup::kObjects, InlineReferences::kResolved, kFieldText},
      {"POPDRAW", Fields("X Y W H BX BY BW BH BTEXT TEXT"), Fields("STYLE LINKS BFONT PAGES COMPRESS"),
       Styles("INVERTED NO_BORDER BOLD_BORDER ROUND_BORDER FILLED SQUARE_BUTTON"), EmitGroup::kObjects,
       InlineReferences::kResolved, kFieldText},
  }};
}();

// The keywords of the kinds, by number.
inline constexpr std::array<std::string_view, kKindCount> KindNames = [] {
  std::array<std::string_view, kKindCount> names{};
  for (std::size_t k = 0; k < names.size(); ++k) names[k] = kKinds[k].keyword;
  return names;
}();

inline constexpr std::array<std::string_view, 15> ScrollButtonNames = {
    "BUTTON_SCROLL_A", "BUTTON_SCROLL_B", "BUTTON_SCROLL_C", "BUTTON_SCROLL_D", "BUTTON_SCROLL_E",
    "BUTTON_SCROLL_F", "BUTTON_SCROLL_G", "BUTTON_SCROLL_H", "BUTTON_SCROLL_I", "BUTTON_SCROLL_J",
    "BUTTON_SCROLL_K", "BUTTON_SCROLL_L", "BUTTON_SCROLL_M", "BUTTON_SCROLL_N", "BUTTON_SCROLL_O",
};

inline constexpr std::array<std::string_view, 7> SelectButtonNames = {
    "BUTTON_SELECT_A", "BUTTON_SELECT_B", "BUTTON_SELECT_C", "BUTTON_SELECT_D",
    "BUTTON_SELECT_E", "BUTTON_SELECT_F", "BUTTON_SELECT_G",
};

// The kind whose keyword equals word (any letter case), else kKindCount +
// the field whose keyword does, else -1: no keyword names both.
int FindKindOrField(std::string_view word);
// The kind whose keyword equals word (any letter case), or -1.
int FindKind(std::string_view word);
// The field whose keyword equals word (any letter case), or -1.
int FindField(std::string_view word);

bool FieldSupported(int kind, int field);
bool FieldRequired(int kind, int field);
bool StyleSupported(int kind, int bit);

// Whether the kind's texts have their inline references resolved.
bool ScansInlineReferences(int kind);

// The field keyword under which the lister writes the kind's strings:
// DATABASE, else TARGET, else TEXT.
int TextLabelField(int kind);

// The group a kind's objects are written with.
EmitGroup EmitGroupOf(int kind);

// Whether the field's value is a number that its row stores (X to BH, SX,
// SY, FONT, CYCLE, DELAY, RECORD, DEFAULT, MAXVAL, BFONT, DECIMALS, DIGITS).
bool IsNumberField(int field);

// Stores the value of a number field line in the record, as its row says.
void StoreNumber(ObjectRecord& record, int field, std::int32_t value);

// The number the lister writes on the field's line, or nothing when the line
// is not written (or the field is not a number field).
std::optional<int> ListedNumber(const ObjectRecord& record, int field);

// The style bits that one STYLE word sets, lettered button names included.
std::uint32_t StyleWordBits(std::string_view word);

}  // namespace folio
