// Pair compression: the table of 128 frequent byte pairs and the CREC encoding.
#include "compiler/pair_compression.h"

namespace folio {

PairStatistics BuildPairTable(ByteSpan scratchImage) {
  PairStatistics pairs;
  unsigned previous = 0;
  for (std::size_t i = kEmptyDatabaseSize; i < scratchImage.size(); ++i) {
    unsigned c = scratchImage[i];
    ++pairs.counts[previous * 256 + c];
    previous = c;
  }
  for (int k = 0; k < kPairTableSize; ++k) {
    std::size_t best = 0;
    std::int32_t bestCount = -1;
    for (unsigned second = 0; second < 256; ++second) {
      for (unsigned first = 0; first < 256; ++first) {
        std::size_t at = first * 256 + second;
        if (pairs.counts[at] > bestCount) {
          bestCount = pairs.counts[at];
          best = at;
        }
      }
    }
    pairs.table[k] = {static_cast<std::uint8_t>(best / 256), static_cast<std::uint8_t>(best % 256)};
    pairs.counts[best] = -1;
    pairs.indexOf[best] = static_cast<std::uint8_t>(k);
  }
  return pairs;
}

Bytes EncodeCrecRecord(const PairStatistics& pairs, ByteSpan plain) {
  Bytes out;
  out.reserve(kCrecHeaderSize + plain.size());
  PutText(out, "CREC");
  PutBE32(out, static_cast<std::uint32_t>(plain.size() + 4));
  PutByte(6, out);
  PutByte(0, out);
  PutBE16(out, 0xFFFE);
  for (std::size_t i = 0; i < plain.size();) {
    unsigned c = plain[i];
    if (c >= kEscapeByte) {
      PutByte(kEscapeByte, out);
      PutByte(c, out);
      ++i;
    } else if (i + 1 < plain.size() && pairs.counts[c * 256 + plain[i + 1]] == -1) {
      PutByte(128u + pairs.indexOf[c * 256 + plain[i + 1]], out);
      i += 2;
    } else {
      PutByte(c, out);
      ++i;
    }
  }
  return out;
}

void CompressRecord(Database& database, const std::string& outputPath, ByteSpan plain, const PairStatistics& pairs,
                    Console& console) {
  if (!database.AppendRecord(EncodeCrecRecord(pairs, plain))) {
    console.Print("Can't create record %s.\n", outputPath.c_str());
  }
}

}  // namespace folio
