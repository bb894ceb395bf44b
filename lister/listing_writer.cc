// The listing's pieces gathered in a room on the stack and appended to the listing string a room at a time.
#include "lister/listing_writer.h"

namespace folio {

namespace {

// "00" to "99", the two digits of each number below 100.
constexpr std::array<char, 200> kDigitPairs = [] {
  std::array<char, 200> pairs{};
  for (std::size_t k = 0; k < 100; ++k) {
    pairs[2 * k] = static_cast<char>('0' + k / 10);
    pairs[2 * k + 1] = static_cast<char>('0' + k % 10);
  }
  return pairs;
}();

}  // namespace

void ListingWriter::AddDecimal(std::uint64_t value, std::size_t minDigits) {
  constexpr std::size_t kMostDigits = 20;  // the most a 64-bit number takes
  std::size_t count = 1;
  for (std::uint64_t rest = value; rest >= 10; rest /= 10) ++count;
  for (; minDigits > count; --minDigits) Add('0');
  static_assert(kMostDigits <= sizeof room_);
  if (room_.size() - used_ < kMostDigits) Flush();
  // The digits are written from the last one back, two at a time, straight into the room.
  std::size_t at = used_ + count;
  used_ = at;
  for (; value >= 100; value /= 100) {
    const std::size_t pair = 2 * static_cast<std::size_t>(value % 100);
    room_[--at] = kDigitPairs[pair + 1];
    room_[--at] = kDigitPairs[pair];
  }
  if (value >= 10) {
    room_[--at] = kDigitPairs[2 * value + 1];
    room_[--at] = kDigitPairs[2 * value];
  } else {
    room_[--at] = static_cast<char>('0' + value);
  }
}

void ListingWriter::AddSigned(std::int64_t value) {
  if (value < 0) Add('-');
  AddDecimal(value < 0 ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value));
}

}  // namespace folio
