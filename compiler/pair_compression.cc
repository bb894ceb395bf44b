// Pair compression: the table of 128 frequent byte pairs and the CREC encoding.
#include "compiler/pair_compression.h"

#include <algorithm>

namespace folio {

PairStatistics BuildPairTable(ByteSpan scratchImage) {
  PairStatistics pairs;
  unsigned previous = 0;
  for (std::size_t i = kEmptyDatabaseSize; i < scratchImage.size(); ++i) {
    unsigned c = scratchImage[i];
    ++pairs.counts[previous * 256 + c];
    previous = c;
  }
  // The 128 first pairs in the order highest count, then lowest second
  // byte, then lowest first byte; zero-count pairs thus fill up in the same
  // order. Each chosen pair's count becomes -1.
  std::vector<std::uint32_t> order(65536);
  for (std::uint32_t at = 0; at < order.size(); ++at) order[at] = at;
  auto before = [&pairs](std::uint32_t a, std::uint32_t b) {
    if (pairs.counts[a] != pairs.counts[b]) return pairs.counts[a] > pairs.counts[b];
    if (a % 256 != b % 256) return a % 256 < b % 256;
    return a / 256 < b / 256;
  };
  std::partial_sort(order.begin(), order.begin() + kPairTableSize, order.end(), before);
  for (int k = 0; k < kPairTableSize; ++k) {
    std::uint32_t best = order[k];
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
