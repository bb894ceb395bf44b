// Comparison of texts that ignores the case of the letters a to z only.
#include "folio/case_fold.h"

namespace folio {

// Compares texts byte by byte after folding both sides, so neither argument has to come in upper
// case. EndsWithNoCase cuts the tail off and leaves it to KeywordEquals.
bool KeywordEquals(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (FoldCase(static_cast<unsigned char>(a[i])) != FoldCase(static_cast<unsigned char>(b[i]))) return false;
  }
  return true;
}

int CompareNoCase(std::string_view a, std::string_view b, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i) {
    // A text that has ended reads as 0, so "ab" against "abc" differs at index 2 and gives 1.
    unsigned char ca = i < a.size() ? FoldCase(static_cast<unsigned char>(a[i])) : 0;
    unsigned char cb = i < b.size() ? FoldCase(static_cast<unsigned char>(b[i])) : 0;
    if (ca != cb) return cb > ca ? 1 : -1;
    if (ca == 0) return 0;
  }
  return 0;
}

bool EndsWithNoCase(std::string_view text, std::string_view suffix) {
  return text.size() > suffix.size() && KeywordEquals(text.substr(text.size() - suffix.size()), suffix);
}

}  // namespace folio
