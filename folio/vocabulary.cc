// The folio vocabulary: keyword lookups and what the kind rows say of each kind.
#include "folio/vocabulary.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <span>

#include "folio/case_fold.h"
#include "folio/format.h"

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

// Keywords by length and first letter: a lookup compares the word with the
// few keywords that share both, not with the whole list. Each keyword is
// kept folded and packed into three numbers, so a comparison is three
// number comparisons rather than a loop over folded bytes.
constexpr std::size_t kLongestKeyword = 18;  // "ALIGN_CENTER_START"
constexpr std::size_t kMostKeywords = 128;

using PackedWord = std::array<std::uint64_t, (kLongestKeyword + 7) / 8>;

// The word folded, eight bytes to a number, missing bytes 0; the word is
// no longer than kLongestKeyword.
constexpr PackedWord Packed(std::string_view word) {
  PackedWord packed{};
  for (std::size_t i = 0; i < word.size(); ++i) {
    packed[i / 8] |= std::uint64_t{FoldCase(static_cast<unsigned char>(word[i]))} << (8 * (i % 8));
  }
  return packed;
}

// Eight bytes of a word being looked up from at, as Packed lays them out,
// the letters a to z of all eight folded at once; kept in a register, with
// no buffer in memory between the bytes and the comparison.
std::uint64_t PackedEight(std::string_view word, std::size_t at) {
  std::uint64_t w = 0;
  if (std::endian::native == std::endian::little && word.size() >= at + 8) {
    std::memcpy(&w, word.data() + at, 8);
  } else {
    for (std::size_t i = std::min(word.size(), at + 8); i-- > at;) w = w << 8 | static_cast<unsigned char>(word[i]);
  }
  constexpr std::uint64_t kEach = 0x0101010101010101u;
  constexpr std::uint64_t kHigh = kEach * 0x80;
  const std::uint64_t low7 = w & ~kHigh;                        // each byte below 0x80, so the sums stay in their bytes
  const std::uint64_t fromA = low7 + kEach * (0x80 - 'a');      // high bit: at least 'a'
  const std::uint64_t pastZ = low7 + kEach * (0x80 - 'z' - 1);  // high bit: past 'z'
  const std::uint64_t lower = fromA & ~pastZ & ~w & kHigh;      // a to z, and not a byte of 0x80 or above
  return w - (lower >> 2);                                      // 0x20 off each
}

struct KeywordIndex {
  std::array<std::array<std::int8_t, 64>, kLongestKeyword + 1> first{};  // by length, then folded first byte % 64
  std::array<std::int8_t, kMostKeywords> next{};                         // the next keyword of the same bucket
  std::array<PackedWord, kMostKeywords> packed{};                        // each keyword, folded
};

constexpr KeywordIndex IndexKeywords(std::span<const std::string_view> names) {
  KeywordIndex index;
  for (auto& row : index.first) row.fill(-1);
  index.next.fill(-1);
  for (std::size_t k = names.size(); k-- > 0;) {  // each bucket in list order
    const std::string_view name = names[k];
    std::int8_t& head = index.first[name.size()][FoldCase(static_cast<unsigned char>(name[0])) % 64];
    index.next[k] = head;
    head = static_cast<std::int8_t>(k);
    index.packed[k] = Packed(name);
  }
  return index;
}

int FindKeyword(const KeywordIndex& index, std::string_view word) {
  if (word.empty() || word.size() > kLongestKeyword) return -1;
  // NOLINTBEGIN(bugprone-signed-char-misuse): the index holds small numbers, -1 for none, not characters
  int k = index.first[word.size()][FoldCase(static_cast<unsigned char>(word[0])) % 64];
  if (k < 0) return -1;
  // Equal lengths, so equal packed numbers are equal folded bytes.
  const std::uint64_t head = PackedEight(word, 0);
  const std::uint64_t middle = word.size() > 8 ? PackedEight(word, 8) : 0;
  const std::uint64_t tail = word.size() > 16 ? PackedEight(word, 16) : 0;
  for (; k >= 0; k = index.next[static_cast<std::size_t>(k)]) {
    const PackedWord& name = index.packed[static_cast<std::size_t>(k)];
    if (name[0] == head && name[1] == middle && name[2] == tail) return k;
  }
  // NOLINTEND(bugprone-signed-char-misuse)
  return -1;
}

// The kinds' keywords, then the fields': a statement's first word is looked up once.
constexpr std::array<std::string_view, kKindCount + kFieldCount> kStatementWords = [] {
  std::array<std::string_view, kKindCount + kFieldCount> words{};
  std::size_t n = 0;
  for (std::string_view kind : KindNames) words[n++] = kind;
  for (std::string_view field : FieldNames) words[n++] = field;
  return words;
}();

// No keyword names both a kind and a field.
constexpr bool AllDistinct(std::span<const std::string_view> words) {
  for (std::size_t i = 0; i < words.size(); ++i) {
    for (std::size_t j = i + 1; j < words.size(); ++j) {
      if (Packed(words[i]) == Packed(words[j]) && words[i].size() == words[j].size()) return false;
    }
  }
  return true;
}
static_assert(AllDistinct(kStatementWords));

static_assert(kStatementWords.size() <= kMostKeywords && StyleNames.size() <= kMostKeywords &&
              ScrollButtonNames.size() <= kMostKeywords && SelectButtonNames.size() <= kMostKeywords);

constexpr KeywordIndex kStatementIndex = IndexKeywords(kStatementWords);
constexpr KeywordIndex kStyleIndex = IndexKeywords(StyleNames);
constexpr KeywordIndex kScrollIndex = IndexKeywords(ScrollButtonNames);
constexpr KeywordIndex kSelectIndex = IndexKeywords(SelectButtonNames);

}  // namespace

int FindKindOrField(std::string_view word) { return FindKeyword(kStatementIndex, word); }

int FindKind(std::string_view word) {
  const int found = FindKindOrField(word);
  return found < static_cast<int>(kKindCount) ? found : -1;
}

int FindField(std::string_view word) {
  const int found = FindKindOrField(word);
  return found >= static_cast<int>(kKindCount) ? found - static_cast<int>(kKindCount) : -1;
}

bool FieldSupported(int kind, int field) {
  if (!ValidKind(kind) || field < 0 || field >= 32) return false;
  const KindRow& row = kKinds[static_cast<std::size_t>(kind)];
  return ((row.requiredFields | row.optionalFields) >> field & 1u) != 0;
}

bool FieldRequired(int kind, int field) {
  if (!ValidKind(kind) || field < 0 || field >= 32) return false;
  return (kKinds[static_cast<std::size_t>(kind)].requiredFields >> field & 1u) != 0;
}

bool StyleSupported(int kind, int bit) {
  if (!ValidKind(kind) || bit < 0 || bit >= 32) return false;
  return (kKinds[static_cast<std::size_t>(kind)].styles >> bit & 1u) != 0;
}

bool ScansInlineReferences(int kind) {
  return ValidKind(kind) && kKinds[static_cast<std::size_t>(kind)].references == InlineReferences::kResolved;
}

int TextLabelField(int kind) { return ValidKind(kind) ? kKinds[static_cast<std::size_t>(kind)].textLabel : kFieldText; }

EmitGroup EmitGroupOf(int kind) {
  return ValidKind(kind) ? kKinds[static_cast<std::size_t>(kind)].group : EmitGroup::kObjects;
}

bool IsNumberField(int field) {
  return field >= 0 && field < kFieldCount && kFields[static_cast<std::size_t>(field)].store != FieldStore::kOwnForm;
}

void StoreNumber(ObjectRecord& record, int field, std::int32_t value) {
  if (!IsNumberField(field)) return;
  auto low16 = [](std::int32_t v) { return static_cast<std::int16_t>(static_cast<std::uint16_t>(v)); };
  const FieldRow& row = kFields[static_cast<std::size_t>(field)];
  switch (row.store) {
    case FieldStore::kWord: record.*row.word = low16(value); break;
    case FieldStore::kByte: record.*row.byte = static_cast<std::uint8_t>(static_cast<std::uint32_t>(value)); break;
    case FieldStore::kButtonOrAux:
      (record.kind == kKindPopImage ? record.auxWords[static_cast<std::size_t>(row.detail)] : record.*row.word) =
          low16(value);
      break;
    case FieldStore::kFormat: record.cycleOrFormat = low16(row.detail + (value & kFormatCountMask)); break;
    case FieldStore::kOwnForm: break;
  }
}

std::optional<int> ListedNumber(const ObjectRecord& record, int field) {
  if (!IsNumberField(field)) return std::nullopt;
  static constexpr ObjectRecord kDefaultRecord{};  // what a field holds when no line set it
  const FieldRow& row = kFields[static_cast<std::size_t>(field)];
  int value = 0;
  bool isDefault = false;
  switch (row.store) {
    case FieldStore::kWord:
      value = record.*row.word;
      isDefault = value == kDefaultRecord.*row.word;
      break;
    case FieldStore::kByte:
      value = record.*row.byte;
      isDefault = value == kDefaultRecord.*row.byte;
      break;
    case FieldStore::kButtonOrAux:
      value = record.kind == kKindPopImage ? record.auxWords[static_cast<std::size_t>(row.detail)] : record.*row.word;
      break;
    case FieldStore::kFormat:
      if ((record.cycleOrFormat & row.detail) == 0) return std::nullopt;
      return record.cycleOrFormat & kFormatCountMask;
    case FieldStore::kOwnForm: return std::nullopt;
  }
  if (row.listing == FieldListing::kUnlessDefault && isDefault) return std::nullopt;
  return value;
}

std::uint32_t StyleWordBits(std::string_view word) {
  // The word equals at most one name of the three lists: its button number
  // sets the bits whose weight it holds, a style name its own bit.
  std::uint32_t bits = 0;
  const int scroll = FindKeyword(kScrollIndex, word);
  const int select = scroll < 0 ? FindKeyword(kSelectIndex, word) : -1;
  const int style = scroll < 0 && select < 0 ? FindKeyword(kStyleIndex, word) : -1;
  for (int b = 0; b < kStyleCount; ++b) {
    bool match = false;
    if (scroll >= 0) match = ((scroll + 1) & ScrollWeight(b)) != 0;
    if (!match && select >= 0) match = ((select + 1) & SelectWeight(b)) != 0;
    if (!match) match = b == style;
    if (match) bits |= 1u << b;
  }
  return bits;
}

}  // namespace folio
