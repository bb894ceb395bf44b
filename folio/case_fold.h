// Comparison of texts that ignores the case of the letters a to z only.
#pragma once

#include <cstddef>
#include <string_view>

namespace folio {

// Folds a to z onto A to Z; every other byte, 0x80 and above included, is unchanged.
constexpr unsigned char FoldCase(unsigned char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<unsigned char>(c - 32) : c;
}

// True when the two texts have the same length and the same bytes after folding.
bool KeywordEquals(std::string_view a, std::string_view b);

// 0 when the first n characters of a and b are equal ignoring case (or both
// end at the same place before n); otherwise 1 when the first differing byte
// of b is the greater after folding, -1 when it is the smaller.
int CompareNoCase(std::string_view a, std::string_view b, std::size_t n);

// True when text is longer than suffix and ends with it, ignoring case.
bool EndsWithNoCase(std::string_view text, std::string_view suffix);

}  // namespace folio
