// Pair compression: the table of the 128 most frequent byte pairs, which folio/pair_codec encodes with.
#include "compiler/pair_compression.h"

#include <algorithm>
#include <vector>

namespace folio {

namespace {

// The 128 first pairs in the order highest count, then lowest second byte,
// then lowest first byte, from the counts of pairs (first byte * 256 +
// second byte). Only the pairs that occur are sorted; when fewer than 128
// occur, the zero-count pairs fill up in the same order. Each chosen pair's
// count becomes -1.
PairStatistics ChoosePairs(const std::vector<std::uint32_t>& counts) {
  PairStatistics pairs;
  std::vector<std::uint32_t> seen;  // the pairs that occur
  for (std::uint32_t pair = 0; pair < counts.size(); ++pair) {
    if (counts[pair] == 0) continue;
    seen.push_back(pair);
    std::unique_ptr<PairStatistics::Row>& row = pairs.rows[pair / 256];
    if (!row) row = std::make_unique<PairStatistics::Row>();
    (*row)[pair % 256] = static_cast<std::int32_t>(counts[pair]);
  }
  auto before = [&pairs](std::uint32_t a, std::uint32_t b) {
    const std::int32_t countA = pairs.Count(a), countB = pairs.Count(b);
    if (countA != countB) return countA > countB;
    if (a % 256 != b % 256) return a % 256 < b % 256;
    return a / 256 < b / 256;
  };
  const std::size_t sorted = std::min<std::size_t>(seen.size(), kPairTableSize);
  std::partial_sort(seen.begin(), seen.begin() + static_cast<std::ptrdiff_t>(sorted), seen.end(), before);
  int k = 0;
  auto choose = [&](std::uint32_t pair) {
    pairs.table[k++] = {static_cast<std::uint8_t>(pair / 256), static_cast<std::uint8_t>(pair % 256)};
    std::unique_ptr<PairStatistics::Row>& row = pairs.rows[pair / 256];
    if (!row) row = std::make_unique<PairStatistics::Row>();
    (*row)[pair % 256] = -1;
  };
  for (std::size_t at = 0; at < sorted; ++at) choose(seen[at]);
  for (std::uint32_t second = 0; second < 256 && k < kPairTableSize; ++second) {
    for (std::uint32_t first = 0; first < 256 && k < kPairTableSize; ++first) {
      if (pairs.Count(first * 256 + second) == 0) choose(first * 256 + second);
    }
  }
  pairs.index = IndexPairs(pairs.table);
  return pairs;
}

}  // namespace

void PairCounter::Add(ByteSpan bytes) {
  // Pairs are counted into two tables by turns: a run of one pair (two
  // NULs, most often) then adds to two counters in turn, so no increment
  // waits for the one just before it to be stored.
  std::uint32_t* const first = counts_.data();
  std::uint32_t* const second = first + kPairs;
  const std::uint8_t* const p = bytes.data();
  const std::size_t n = bytes.size();
  if (n == 0) return;
  ++first[previous_ * 256 + p[0]];
  std::size_t i = 1;
  for (; i + 1 < n; i += 2) {
    ++second[p[i - 1] * 256u + p[i]];
    ++first[p[i] * 256u + p[i + 1]];
  }
  if (i < n) ++second[p[i - 1] * 256u + p[i]];
  previous_ = p[n - 1];
}

std::vector<std::uint32_t> PairCounter::Counts() const {
  std::vector<std::uint32_t> counts(counts_.begin(), counts_.begin() + kPairs);
  for (std::size_t pair = 0; pair < kPairs; ++pair) counts[pair] += counts_[kPairs + pair];
  return counts;
}

PairStatistics PairCounter::Finish(const Database& scratch) {
  previous_ = 0;
  Add(ByteSpan(scratch.HeaderAndRecordList()).subspan(kEmptyDatabaseSize));
  return Choose();
}

PairStatistics PairCounter::Choose() const { return ChoosePairs(Counts()); }

}  // namespace folio
