// Tests of the listing writer: pieces, numbers and the room's edge give the string they add up to.
#include "folio/listing_writer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

namespace folio {
namespace {

constexpr std::size_t kRoom = 4096;  // the writer's room

TEST(ListingWriter, PiecesArriveInOrderWhateverTheirSizeAndTheRoomLeft) {
  // A lead-in fills the room to just before its edge, then each piece must
  // land whole after it: one that fits, one that crosses the edge, one
  // longer than the room, a literal, as many repeats of a byte, and the
  // digits of a number; an empty one adds nothing.
  const std::size_t leads[] = {0, 1, kRoom - 21, kRoom - 20, kRoom - 1, kRoom};
  const std::string pieces[] = {"", "ab", std::string(30, 'x'), std::string(kRoom + 5, 'y')};
  for (std::size_t lead : leads) {
    for (const std::string& piece : pieces) {
      std::string out = "head:";
      {
        ListingWriter writer(out);
        writer.Add(std::string(lead, '.'));
        writer.Add(std::string_view(piece));
        writer.Add(std::string_view());
        writer.Add('!');
        writer.Add("\"\\\n");
        writer.AddRepeated('q', piece.size());
        writer.AddDecimal(1234567, 9);
        writer.AddDecimal(std::numeric_limits<std::uint64_t>::max());
      }
      EXPECT_EQ(out, "head:" + std::string(lead, '.') + piece + "!\"\\\n" + std::string(piece.size(), 'q') +
                         "00123456718446744073709551615")
          << lead << " " << piece.size();
    }
  }
}

TEST(ListingWriter, SizeCountsWhatIsHeldAndFlushHandsItOver) {
  std::string out = "12";
  ListingWriter writer(out);
  writer.Add("345");
  EXPECT_EQ(writer.Size(), 5u);
  EXPECT_EQ(out, "12");
  writer.Flush();
  EXPECT_EQ(out, "12345");
  EXPECT_EQ(writer.Size(), 5u);
}

TEST(ListingWriter, Numbers) {
  struct Case {
    std::int64_t value;
    const char* expected;
  };
  const Case cases[] = {{0, "0"},           {7, "7"},
                        {-7, "-7"},         {10, "10"},
                        {-32768, "-32768"}, {std::numeric_limits<std::int64_t>::min(), "-9223372036854775808"}};
  for (const Case& c : cases) {
    std::string out;
    ListingWriter(out).AddSigned(c.value);
    EXPECT_EQ(out, c.expected);
  }
  // Around each power of ten, where the count of digits changes.
  for (std::uint64_t power = 1, k = 0; k < 20; ++k, power *= 10) {
    for (std::uint64_t value : {power - 1, power, power + 1, 2 * power - 1}) {
      std::string out;
      ListingWriter(out).AddDecimal(value);
      EXPECT_EQ(out, std::to_string(value));
    }
  }
  struct Padded {
    std::uint64_t value;
    std::size_t minDigits;
    std::string expected;
  };
  const Padded padded[] = {{0, 4, "0000"},   {12345, 4, "12345"}, {7, 3, "007"},
                           {42, 5, "00042"}, {9, 1, "9"},         {10, 1, "10"},
                           {5, 2, "05"},     {0, 0, "0"},         {7, 25, std::string(24, '0') + "7"}};
  for (const Padded& p : padded) {
    std::string out;
    ListingWriter(out).AddDecimal(p.value, p.minDigits);
    EXPECT_EQ(out, p.expected) << p.value << " in " << p.minDigits << " digits";
  }
}

}  // namespace
}  // namespace folio
