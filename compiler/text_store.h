// The strings of the object being read, with the bytes they take as stored.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace folio {

constexpr std::size_t kTextStoreSize = 32000;  // bytes of text per object, NULs included
constexpr std::size_t kQuotedPieceLimit = 31900;

struct TextStore {
  std::vector<std::string> strings;
  std::size_t length = 0;  // the bytes in use: every string and its NUL
  std::string spare;       // room for a piece being rewritten, kept from object to object
  // Strings let go by Clear, whose room the next strings take: at most
  // kUnusedRoom bytes of room are kept, however the strings grew.
  std::vector<std::string> unused;
  std::size_t unusedRoom = 0;  // the capacity of the unused strings
  static constexpr std::size_t kUnusedRoom = 2 * kTextStoreSize;

  void Clear() {
    for (std::string& s : strings) {
      if (s.capacity() > kUnusedRoom - unusedRoom) break;
      unusedRoom += s.capacity();
      unused.push_back(std::move(s));
    }
    strings.clear();
    length = 0;
  }

  // A string holding text, in the room of one let go when there is one.
  std::string Reused(std::string_view text) {
    if (unused.empty()) return std::string(text);
    std::string s = std::move(unused.back());
    unused.pop_back();
    unusedRoom -= s.capacity();
    s.assign(text);
    return s;
  }
};

}  // namespace folio
