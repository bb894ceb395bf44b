// The folio vocabulary: one row per kind and one per field (keyword, what it takes, how it is stored, written and
// listed), style and button keywords.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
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

// One row per kind, indexed by the kind's number.
// clang-format off
inline constexpr std::array<KindRow, kKindCount> kKinds = {{
    {"LIST",        0x0002000F, 0x18C0E400, 0x01DEFF9F, EmitGroup::kObjects, InlineReferences::kResolved, kFieldText},
    {"POPLIST",     0x000200FF, 0x19C0E400, 0x01FEFFD7, EmitGroup::kObjects, InlineReferences::kResolved, kFieldText},
    {"WINDOW",      0x0002000F, 0x1800FC00, 0x01C6FF1F, EmitGroup::kObjects, InlineReferences::kResolved, kFieldText},
    {"POPWINDOW",   0x000300FF, 0x1900E400, 0x01E6FF57, EmitGroup::kObjects, InlineReferences::kResolved, kFieldText},
    {"OUTLINE",     0x0002000F, 0x18C0E400, 0x01DE009B, EmitGroup::kObjects, InlineReferences::kResolved, kFieldText},
    {"CHECKMARK",   0x0002000F, 0x1840C400, 0x00000081, EmitGroup::kObjects, InlineReferences::kResolved, kFieldText},
    {"GOTO",        0x000100F0, 0x0920C000, 0x00200040, EmitGroup::kObjects, InlineReferences::kKept, kFieldTarget},
    {"LABEL",       0x00020003, 0x18004400, 0x00000301, EmitGroup::kObjects, InlineReferences::kResolved, kFieldText},
    {"IMAGE",       0x000C030F, 0x0800D800, 0x01C40018, EmitGroup::kObjects, InlineReferences::kKept, kFieldDatabase},
    {"RECT",        0x0000000F, 0x08004000, 0x00000070, EmitGroup::kObjects, InlineReferences::kKept, kFieldText},
    {"TXRES",       0x00020000, 0x10000000, 0x00000000, EmitGroup::kObjects, InlineReferences::kResolved, kFieldText},
    {"PASSWORD",    0x00100000, 0x00024000, 0x00010080, EmitGroup::kObjects, InlineReferences::kKept, kFieldText},
    {"TRES",        0x00020000, 0x10000000, 0x00000000, EmitGroup::kTextResources, InlineReferences::kResolved, kFieldText},
    {"POPEDIT",     0x000300F0, 0x1900C40F, 0x00200042, EmitGroup::kObjects, InlineReferences::kResolved, kFieldText},
    {"POPIMAGE",    0x000D03FF, 0x0900D800, 0x01E40058, EmitGroup::kObjects, InlineReferences::kKept, kFieldDatabase},
    {"CHECKLIST",   0x0002000F, 0x18C0E400, 0x01DEFFDF, EmitGroup::kObjects, InlineReferences::kResolved, kFieldText},
    {"EDITWINDOW",  0x0002000F, 0x1800E400, 0x01C6FF1F, EmitGroup::kObjects, InlineReferences::kResolved, kFieldText},
    {"GRAFFITI",    0x00000003, 0x00000000, 0x00000000, EmitGroup::kObjects, InlineReferences::kKept, kFieldText},
    {"POPMERGE",    0x000300F0, 0x1900E40F, 0x01E6FF57, EmitGroup::kObjects, InlineReferences::kResolved, kFieldText},
    {"PRINTMERGE",  0x000300F0, 0x1900C000, 0x00200040, EmitGroup::kObjects, InlineReferences::kResolved, kFieldText},
    {"MATH",        0x0002000F, 0x1E00C400, 0x00000319, EmitGroup::kObjects, InlineReferences::kResolved, kFieldText},
    {"SETPAGE",     0x000100F0, 0x0920C000, 0x00200040, EmitGroup::kObjects, InlineReferences::kKept, kFieldTarget},
    {"POPOUTLINE",  0x000200FF, 0x19C1E400, 0x01FE00D3, EmitGroup::kObjects, InlineReferences::kResolved, kFieldText},
    {"TABLE",       0x0002200F, 0x18C0C400, 0x01DEFF9F, EmitGroup::kObjects, InlineReferences::kResolved, kFieldText},
    {"$$UNUSED1$$", 0x00000000, 0x00000000, 0x00000000, EmitGroup::kObjects, InlineReferences::kKept, kFieldText},
    {"$$UNUSED2$$", 0x00000000, 0x00000000, 0x00000000, EmitGroup::kObjects, InlineReferences::kKept, kFieldText},
    {"$$UNUSED3$$", 0x00000000, 0x00000000, 0x00000000, EmitGroup::kObjects, InlineReferences::kKept, kFieldText},
    {"$$UNUSED4$$", 0x00000000, 0x00000000, 0x00000000, EmitGroup::kObjects, InlineReferences::kKept, kFieldText},
    {"$$UNUSED5$$", 0x00000000, 0x00000000, 0x00000000, EmitGroup::kObjects, InlineReferences::kKept, kFieldText},
    {"$$UNUSED6$$", 0x00000000, 0x00000000, 0x00000000, EmitGroup::kObjects, InlineReferences::kKept, kFieldText},
    {"$$UNUSED7$$", 0x00000000, 0x00000000, 0x00000000, EmitGroup::kObjects, InlineReferences::kKept, kFieldText},
    {"POPTABLE",    0x000220FF, 0x19C0C400, 0x01FEFFD7, EmitGroup::kObjects, InlineReferences::kResolved, kFieldText},
    {"RANDOM",      0x008100F0, 0x09400000, 0x00200040, EmitGroup::kObjects, InlineReferences::kKept, kFieldText},
    {"YEAR",        0x00000000, 0x00000000, 0x00000000, EmitGroup::kObjects, InlineReferences::kKept, kFieldText},
    {"MONTH",       0x00000000, 0x00000000, 0x00000000, EmitGroup::kObjects, InlineReferences::kKept, kFieldText},
    {"DAY",         0x00000000, 0x00000000, 0x00000000, EmitGroup::kObjects, InlineReferences::kKept, kFieldText},
    {"HOUR",        0x00000000, 0x00000000, 0x00000000, EmitGroup::kObjects, InlineReferences::kKept, kFieldText},
    {"MINUTE",      0x00000000, 0x00000000, 0x00000000, EmitGroup::kObjects, InlineReferences::kKept, kFieldText},
    {"INPUT",       0x002100F0, 0x0900C000, 0x00200040, EmitGroup::kObjects, InlineReferences::kResolved, kFieldTarget},
    {"DRAW",        0x0002000F, 0x1800D800, 0x00000068, EmitGroup::kObjects, InlineReferences::kResolved, kFieldText},
    {"POPDRAW",     0x000300FF, 0x1900C000, 0x00200079, EmitGroup::kObjects, InlineReferences::kResolved, kFieldText},
}};
// clang-format on

// The keywords of the kinds, by number.
inline constexpr std::array<std::string_view, kKindCount> KindNames = [] {
  std::array<std::string_view, kKindCount> names{};
  for (std::size_t k = 0; k < names.size(); ++k) names[k] = kKinds[k].keyword;
  return names;
}();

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
