// The folio vocabulary: kind, field, style and button keywords and the per-kind masks.
#include "folio/vocabulary.h"

#include "folio/keywords.h"

namespace folio {

namespace {

constexpr bool ValidKind(int kind) { return kind >= 0 && kind < kKindCount; }

// The number that bit b carries in a scroll or select button number, or 0.
constexpr unsigned ScrollWeight(int bit) {
  switch (bit) {
    case 18: return 1;
    case 22: return 2;
    case 23: return 4;
    case 24: return 8;
    default: return 0;
  }
}

constexpr unsigned SelectWeight(int bit) {
  switch (bit) {
    case 19: return 1;
    case 25: return 2;
    case 26: return 4;
    default: return 0;
  }
}

}  // namespace

int FindKind(std::string_view word) {
  for (int k = 0; k < kKindCount; ++k) {
    if (KeywordEquals(word, KindNames[k])) return k;
  }
  return -1;
}

int FindField(std::string_view word) {
  for (int f = 0; f < kFieldCount; ++f) {
    if (KeywordEquals(word, FieldNames[f])) return f;
  }
  return -1;
}

bool FieldSupported(int kind, int field) {
  if (!ValidKind(kind) || field < 0 || field >= 32) return false;
  return ((RequiredFieldMasks[kind] | OptionalFieldMasks[kind]) >> field & 1u) != 0;
}

bool FieldRequired(int kind, int field) {
  if (!ValidKind(kind) || field < 0 || field >= 32) return false;
  return (RequiredFieldMasks[kind] >> field & 1u) != 0;
}

bool StyleSupported(int kind, int bit) {
  if (!ValidKind(kind) || bit < 0 || bit >= 32) return false;
  return (StyleSupportMasks[kind] >> bit & 1u) != 0;
}

bool ScansInlineReferences(int kind) {
  switch (kind) {
    case 6: case 8: case 9: case 11: case 14: case 17: case 21:  // GOTO IMAGE RECT PASSWORD POPIMAGE GRAFFITI SETPAGE
    case 24: case 25: case 26: case 27: case 28: case 29: case 30:  // the unused kinds
    case 32: case 33: case 34: case 35: case 36: case 37:  // RANDOM YEAR MONTH DAY HOUR MINUTE
      return false;
    default:
      return ValidKind(kind);
  }
}

int TextLabelField(int kind) {
  if (kind == kKindTres) return kFieldText;
  if (FieldSupported(kind, kFieldDatabase)) return kFieldDatabase;
  if (FieldSupported(kind, kFieldTarget)) return kFieldTarget;
  return kFieldText;
}

std::uint32_t StyleWordBits(std::string_view word) {
  std::uint32_t bits = 0;
  for (int b = 0; b < kStyleCount; ++b) {
    bool match = false;
    if (unsigned weight = ScrollWeight(b)) {
      for (std::size_t j = 0; j < ScrollButtonNames.size() && !match; ++j) {
        match = KeywordEquals(word, ScrollButtonNames[j]) && ((j + 1) & weight) != 0;
      }
    }
    if (!match) {
      if (unsigned weight = SelectWeight(b)) {
        for (std::size_t j = 0; j < SelectButtonNames.size() && !match; ++j) {
          match = KeywordEquals(word, SelectButtonNames[j]) && ((j + 1) & weight) != 0;
        }
      }
    }
    if (!match) match = KeywordEquals(word, StyleNames[b]);
    if (match) bits |= 1u << b;
  }
  return bits;
}

}  // namespace folio
