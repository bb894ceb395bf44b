// The folio vocabulary: kind, field, style and button keywords and the per-kind masks.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace folio {

constexpr int kKindCount = 41;
constexpr int kFieldCount = 29;
constexpr int kStyleCount = 28;

// ObjectKind values that the programs treat specially.
enum ObjectKind : int {
  kKindList = 0,
  kKindGoto = 6,
  kKindLabel = 7,
  kKindImage = 8,
  kKindTxres = 10,
  kKindPassword = 11,
  kKindTres = 12,
  kKindPopImage = 14,
  kKindMath = 20,
  kKindTable = 23,
};

// FieldId values: the index of each field keyword, also its bit in the masks.
enum FieldId : int {
  kFieldX, kFieldY, kFieldW, kFieldH, kFieldBx, kFieldBy, kFieldBw, kFieldBh,
  kFieldSx, kFieldSy, kFieldFont, kFieldCycle, kFieldDelay, kFieldTabs, kFieldStyle,
  kFieldLinks, kFieldBtext, kFieldText, kFieldRecord, kFieldDatabase, kFieldKey,
  kFieldTarget, kFieldDefault, kFieldMaxval, kFieldBfont, kFieldDecimals, kFieldDigits,
  kFieldPages, kFieldCompress,
};

inline constexpr std::array<std::string_view, kKindCount> KindNames = {
    "LIST",        "POPLIST",     "WINDOW",      "POPWINDOW",   "OUTLINE",     "CHECKMARK",
    "GOTO",        "LABEL",       "IMAGE",       "RECT",        "TXRES",       "PASSWORD",
    "TRES",        "POPEDIT",     "POPIMAGE",    "CHECKLIST",   "EDITWINDOW",  "GRAFFITI",
    "POPMERGE",    "PRINTMERGE",  "MATH",        "SETPAGE",     "POPOUTLINE",  "TABLE",
    "$$UNUSED1$$", "$$UNUSED2$$", "$$UNUSED3$$", "$$UNUSED4$$", "$$UNUSED5$$", "$$UNUSED6$$",
    "$$UNUSED7$$", "POPTABLE",    "RANDOM",      "YEAR",        "MONTH",       "DAY",
    "HOUR",        "MINUTE",      "INPUT",       "DRAW",        "POPDRAW",
};

inline constexpr std::array<std::string_view, kFieldCount> FieldNames = {
    "X",    "Y",      "W",      "H",        "BX",     "BY",       "BW",      "BH",
    "SX",   "SY",     "FONT",   "CYCLE",    "DELAY",  "TABS",     "STYLE",   "LINKS",
    "BTEXT", "TEXT",  "RECORD", "DATABASE", "KEY",    "TARGET",   "DEFAULT", "MAXVAL",
    "BFONT", "DECIMALS", "DIGITS", "PAGES", "COMPRESS",
};

inline constexpr std::array<std::string_view, kStyleCount> StyleNames = {
    "INVERTED",          "HORIZ_RULE",         "VERT_RULE",          "NO_BORDER",
    "BOLD_BORDER",       "ROUND_BORDER",       "FILLED",             "REGISTER",
    "ALIGN_RIGHT",       "ALIGN_CENTER",       "ALIGN_LEFT_START",   "ALIGN_RIGHT_START",
    "ALIGN_CENTER_START", "ALIGN_LEFT_END",    "ALIGN_RIGHT_END",    "ALIGN_CENTER_END",
    "LOCKOUT",           "NO_SCROLL",          "BUTTON_SCROLL",      "BUTTON_SELECT",
    "STROKE_FIND",       "SQUARE_BUTTON",      "BUTTON_SCROLL_BIT1", "BUTTON_SCROLL_BIT2",
    "BUTTON_SCROLL_BIT3", "BUTTON_SELECT_BIT1", "BUTTON_SELECT_BIT2", "COMPRESS",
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

// Bit n of a field mask is FieldId n; bit n of a style mask is style bit n.
inline constexpr std::array<std::uint32_t, kKindCount> RequiredFieldMasks = {
    0x0002000F, 0x000200FF, 0x0002000F, 0x000300FF,  // LIST POPLIST WINDOW POPWINDOW
    0x0002000F, 0x0002000F, 0x000100F0, 0x00020003,  // OUTLINE CHECKMARK GOTO LABEL
    0x000C030F, 0x0000000F, 0x00020000, 0x00100000,  // IMAGE RECT TXRES PASSWORD
    0x00020000, 0x000300F0, 0x000D03FF, 0x0002000F,  // TRES POPEDIT POPIMAGE CHECKLIST
    0x0002000F, 0x00000003, 0x000300F0, 0x000300F0,  // EDITWINDOW GRAFFITI POPMERGE PRINTMERGE
    0x0002000F, 0x000100F0, 0x000200FF, 0x0002200F,  // MATH SETPAGE POPOUTLINE TABLE
    0x00000000, 0x00000000, 0x00000000, 0x00000000,  // $$UNUSED1$$ $$UNUSED2$$ $$UNUSED3$$ $$UNUSED4$$
    0x00000000, 0x00000000, 0x00000000, 0x000220FF,  // $$UNUSED5$$ $$UNUSED6$$ $$UNUSED7$$ POPTABLE
    0x008100F0, 0x00000000, 0x00000000, 0x00000000,  // RANDOM YEAR MONTH DAY
    0x00000000, 0x00000000, 0x002100F0, 0x0002000F,  // HOUR MINUTE INPUT DRAW
    0x000300FF,  // POPDRAW
};

inline constexpr std::array<std::uint32_t, kKindCount> OptionalFieldMasks = {
    0x18C0E400, 0x19C0E400, 0x1800FC00, 0x1900E400,  // LIST POPLIST WINDOW POPWINDOW
    0x18C0E400, 0x1840C400, 0x0920C000, 0x18004400,  // OUTLINE CHECKMARK GOTO LABEL
    0x0800D800, 0x08004000, 0x10000000, 0x00024000,  // IMAGE RECT TXRES PASSWORD
    0x10000000, 0x1900C40F, 0x0900D800, 0x18C0E400,  // TRES POPEDIT POPIMAGE CHECKLIST
    0x1800E400, 0x00000000, 0x1900E40F, 0x1900C000,  // EDITWINDOW GRAFFITI POPMERGE PRINTMERGE
    0x1E00C400, 0x0920C000, 0x19C1E400, 0x18C0C400,  // MATH SETPAGE POPOUTLINE TABLE
    0x00000000, 0x00000000, 0x00000000, 0x00000000,  // $$UNUSED1$$ $$UNUSED2$$ $$UNUSED3$$ $$UNUSED4$$
    0x00000000, 0x00000000, 0x00000000, 0x19C0C400,  // $$UNUSED5$$ $$UNUSED6$$ $$UNUSED7$$ POPTABLE
    0x09400000, 0x00000000, 0x00000000, 0x00000000,  // RANDOM YEAR MONTH DAY
    0x00000000, 0x00000000, 0x0900C000, 0x1800D800,  // HOUR MINUTE INPUT DRAW
    0x1900C000,  // POPDRAW
};

inline constexpr std::array<std::uint32_t, kKindCount> StyleSupportMasks = {
    0x01DEFF9F, 0x01FEFFD7, 0x01C6FF1F, 0x01E6FF57,  // LIST POPLIST WINDOW POPWINDOW
    0x01DE009B, 0x00000081, 0x00200040, 0x00000301,  // OUTLINE CHECKMARK GOTO LABEL
    0x01C40018, 0x00000070, 0x00000000, 0x00010080,  // IMAGE RECT TXRES PASSWORD
    0x00000000, 0x00200042, 0x01E40058, 0x01DEFFDF,  // TRES POPEDIT POPIMAGE CHECKLIST
    0x01C6FF1F, 0x00000000, 0x01E6FF57, 0x00200040,  // EDITWINDOW GRAFFITI POPMERGE PRINTMERGE
    0x00000319, 0x00200040, 0x01FE00D3, 0x01DEFF9F,  // MATH SETPAGE POPOUTLINE TABLE
    0x00000000, 0x00000000, 0x00000000, 0x00000000,  // $$UNUSED1$$ $$UNUSED2$$ $$UNUSED3$$ $$UNUSED4$$
    0x00000000, 0x00000000, 0x00000000, 0x01FEFFD7,  // $$UNUSED5$$ $$UNUSED6$$ $$UNUSED7$$ POPTABLE
    0x00200040, 0x00000000, 0x00000000, 0x00000000,  // RANDOM YEAR MONTH DAY
    0x00000000, 0x00000000, 0x00200040, 0x00000068,  // HOUR MINUTE INPUT DRAW
    0x00200079,  // POPDRAW
};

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
// DATABASE, else TARGET, else TEXT; a text resource always gets TEXT.
int TextLabelField(int kind);

// The style bits that one STYLE word sets, lettered button names included.
std::uint32_t StyleWordBits(std::string_view word);

}  // namespace folio
