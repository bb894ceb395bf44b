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
  }
  pairs.index = IndexPairs(pairs.table);
  return pairs;
}

void CompressRecord(Database& database, const std::string& outputPath, ByteSpan plain, const PairStatistics& pairs,
                    Console& console) {
  if (!database.AppendRecord(EncodeCrecRecord(pairs.index, plain))) {
    console.Print("Can't create record %s.\n", outputPath.c_str());
  }
}

}  // namespace folio
