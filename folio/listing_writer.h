// The listing's pieces gathered in a room on the stack and appended to the listing string a room at a time.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <exception>
#include <string>
#include <string_view>

namespace folio {

// Appends to out what is added, in order, by the time it is flushed or goes
// away. A piece costs a bound check and a copy into the room instead of a
// call into the string; a piece too long for the room goes to out directly.
// Nothing else may append to out while the writer holds pieces.
class ListingWriter {
 public:
  explicit ListingWriter(std::string& out) : out_(out) {}
  ListingWriter(const ListingWriter&) = delete;
  ListingWriter& operator=(const ListingWriter&) = delete;
  // What the room still holds goes to out, unless an exception is passing
  // (memory that ran out in a flush): a second failing flush would end the
  // program. A flush that fails here passes its exception on.
  ~ListingWriter() noexcept(false) {
    if (std::uncaught_exceptions() == uncaught_) Flush();
  }

  void Add(char c) {
    if (used_ == room_.size()) Flush();
    room_[used_++] = c;
  }

  // A literal: its length is known here, so the copy is a few moves and no
  // call, however the caller is compiled.
  template <std::size_t N>
  void Add(const char (&literal)[N]) {
    static_assert(N >= 1 && N - 1 <= sizeof room_);
    if (N - 1 > room_.size() - used_) Flush();
    std::memcpy(room_.data() + used_, literal, N - 1);  // the NUL at the end is not written
    used_ += N - 1;
  }

  // count copies of c.
  void AddRepeated(char c, std::size_t count) {
    while (count > 0) {
      if (used_ == room_.size()) Flush();
      const std::size_t n = count < room_.size() - used_ ? count : room_.size() - used_;
      std::memset(room_.data() + used_, c, n);
      used_ += n;
      count -= n;
    }
  }

  void Add(std::string_view text) {
    if (text.empty()) return;  // an empty view may hold no pointer to copy from
    if (text.size() > room_.size() - used_) {
      Flush();
      if (text.size() > room_.size()) {
        out_.append(text);
        return;
      }
    }
    std::memcpy(room_.data() + used_, text.data(), text.size());
    used_ += text.size();
  }

  // value in decimal, with zeros in front up to minDigits digits.
  void AddDecimal(std::uint64_t value, std::size_t minDigits = 0);

  // value in decimal with a minus sign when it is negative.
  void AddSigned(std::int64_t value);

  // What out holds and the room holds together.
  std::size_t Size() const { return out_.size() + used_; }

  // Appends what the room holds to out.
  void Flush() {
    out_.append(room_.data(), used_);
    used_ = 0;
  }

 private:
  std::string& out_;
  int uncaught_ = std::uncaught_exceptions();  // those passing when the writer was made
  std::array<char, 4096> room_;                // only room_[0, used_) is ever read
  std::size_t used_ = 0;
};

}  // namespace folio
