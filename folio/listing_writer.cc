// The listing's pieces gathered in a room on the stack and appended to the listing string a room at a time.
#include "folio/listing_writer.h"

#include <bit>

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

// 10 to the power of the index: 1 to 10^19.
constexpr std::array<std::uint64_t, 20> kPowersOfTen = [] {
  std::array<std::uint64_t, 20> powers{};
  std::uint64_t power = 1;
  for (std::uint64_t& p : powers) {
    p = power;
    power *= 10;  // wraps once, after the last power is kept
  }
  return powers;
}();

}  // namespace

void ListingWriter::AddDecimal(std::uint64_t value, std::size_t minDigits) {
  constexpr std::size_t kMostDigits = 20;  // the most a 64-bit number takes
  // The number of digits from the number of bits: 1233 / 4096 is just above
  // log10(2), so the estimate is the count or one short of it. (value | 1 has
  // as many digits as value, and gives 0 one digit.)
  const std::uint64_t odd = value | 1;
  const auto estimate = static_cast<std::size_t>(std::bit_width(odd)) * 1233 >> 12;
  const std::size_t count = estimate + (odd >= kPowersOfTen[estimate] ? 1 : 0);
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
    const std::size_t pair = 2 * static_cast<std::size_t>(value);  // value is below 100 here
    room_[--at] = kDigitPairs[pair + 1];
    room_[--at] = kDigitPairs[pair];
  } else {
    room_[--at] = static_cast<char>('0' + value);
  }
}

void ListingWriter::AddSigned(std::int64_t value) {
  if (value < 0) Add('-');
  AddDecimal(value < 0 ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value));
}

}  // namespace folio
