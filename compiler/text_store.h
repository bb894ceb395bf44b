// The strings of the object being read, with the bytes they take as stored.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace folio {

constexpr std::size_t kTextStoreSize = 32000;  // bytes of text per object, NULs included
constexpr std::size_t kQuotedPieceLimit = 31900;

struct TextStore {
  std::vector<std::string> strings;
  std::size_t length = 0;  // the bytes in use: every string and its NUL
  std::string spare;       // room for a piece being rewritten, kept from object to object

  void Clear() {
    strings.clear();
    length = 0;
  }
};

}  // namespace folio
