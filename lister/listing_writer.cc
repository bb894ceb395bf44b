// The listing's pieces gathered in a room on the stack and appended to the listing string a room at a time.
#include "lister/listing_writer.h"

namespace folio {

void ListingWriter::AddDecimal(std::uint64_t value, std::size_t minDigits) {
  constexpr std::size_t kMostDigits = 20;  // the most a 64-bit number takes
  std::size_t count = 1;
  for (std::uint64_t rest = value / 10; rest != 0; rest /= 10) ++count;
  for (; minDigits > count; --minDigits) Add('0');
  static_assert(kMostDigits <= sizeof room_);
  if (room_.size() - used_ < kMostDigits) Flush();
  // The digits are written from the last one back, straight into the room.
  used_ += count;
  for (std::size_t at = used_; at-- > used_ - count;) {
    room_[at] = static_cast<char>('0' + value % 10);
    value /= 10;
  }
}

void ListingWriter::AddSigned(std::int64_t value) {
  if (value < 0) Add('-');
  AddDecimal(value < 0 ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value));
}

}  // namespace folio
