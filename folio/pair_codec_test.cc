// Tests of the CTAB layout and the decoding of CREC records.
#include "folio/pair_codec.h"

#include <gtest/gtest.h>

namespace folio {
namespace {

Bytes Crec(std::uint32_t plainSize, std::initializer_list<std::uint8_t> encoded) {
  Bytes out;
  PutText(out, "CREC");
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
