// Tests of the CTAB layout and the decoding of CREC records.
#include "folio/pair_codec.h"

#include <gtest/gtest.h>

#include <optional>

#include "folio/format.h"

namespace folio {
namespace {

Bytes Crec(std::uint32_t plainSize, std::initializer_list<std::uint8_t> encoded) {
  Bytes out;
  PutBE32(out, kCrecTag);
  PutBE32(out, plainSize + 4);
  PutByte(6, out);
  PutByte(0, out);
  PutBE16(out, 0xFFFE);
  out.insert(out.end(), encoded);
  return out;
}

TEST(PairCodec, CtabRecordLayoutAndReadBack) {
  PairTable table{};
  for (int k = 0; k < kPairTableSize; ++k)
    table[k] = {static_cast<std::uint8_t>(k), static_cast<std::uint8_t>(255 - k)};
  Bytes ctab = CtabRecord(table);
  ASSERT_EQ(ctab.size(), 268u);
  const Bytes head = {'C', 'T', 'A', 'B', 0, 0, 2, 4, 6, 0, 0xFF, 0xFF, 0, 255, 1, 254};
  EXPECT_TRUE(std::equal(head.begin(), head.end(), ctab.begin()));
  EXPECT_EQ(ReadPairTable(ctab), table);
  EXPECT_FALSE(ReadPairTable(ByteSpan(ctab).first(100)));
}

TEST(PairCodec, DecodeLiteralsEscapesAndPairs) {
  PairTable table{};
  table[0] = {'a', 'b'};
  table[5] = {200, 127};
  Bytes crec = Crec(7, {'x', 128, 127, 250, 133, 'y'});
  EXPECT_EQ(DecodePairs(table, crec), (Bytes{'x', 'a', 'b', 250, 200, 127, 'y'}));
}

// Every byte is written two wide, a literal's second byte written over by
// the next: the room for the plain bytes is never overrun, whether the
// length claims fewer bytes than the pairs give, as many, or more.
TEST(PairCodec, DecodingStaysInItsRoom) {
  PairTable table{};
  table[0] = {'a', 'b'};
  struct Case {
    std::uint32_t plainSize;
    std::initializer_list<std::uint8_t> encoded;
    std::optional<Bytes> plain;
  };
  const Case cases[] = {
      {2, {128}, Bytes{'a', 'b'}},
      {3, {'x', 128}, Bytes{'x', 'a', 'b'}},
      {3, {128, 'x'}, Bytes{'a', 'b', 'x'}},
      {1, {128, 128, 128}, std::nullopt},
      {1, {'x', 'y', 'z'}, std::nullopt},
      {10, {128, 128}, std::nullopt},
      {0, {}, Bytes{}},
      {0, {128}, std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DecodePairs(table, Crec(c.plainSize, c.encoded)), c.plain) << c.plainSize;
  }
}

TEST(PairCodec, BrokenRecordsDoNotDecode) {
  PairTable table{};
  EXPECT_FALSE(DecodePairs(table, Crec(5, {'a', 'b'})));           // too short
  EXPECT_FALSE(DecodePairs(table, Crec(1, {'a', 'b'})));           // too long
  EXPECT_FALSE(DecodePairs(table, Crec(2, {'a', 127})));           // escape at the end
  EXPECT_FALSE(DecodePairs(table, Bytes{'C', 'R', 'E', 'C', 0}));  // no header
  Bytes notCrec = Crec(1, {'a'});
  notCrec[0] = 'X';
  EXPECT_FALSE(DecodePairs(table, notCrec));
}

}  // namespace
}  // namespace folio
