// Pair compression: the table of the 128 most frequent byte pairs, which folio/pair_codec encodes with.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "container/pdb_container.h"
#include "folio/pair_codec.h"

namespace folio {

struct PairStatistics {
  // Counts of adjacent byte pairs, a row of 256 second bytes for each first
  // byte that occurs (no row: every count 0); a chosen pair holds -1.
  using Row = std::array<std::int32_t, 256>;
  std::array<std::unique_ptr<Row>, 256> rows;
  PairTable table{};
  PairIndex index;

  // The count of pair first byte * 256 + second byte.
  std::int32_t Count(std::uint32_t pair) const { return rows[pair / 256] ? (*rows[pair / 256])[pair % 256] : 0; }
};

// Counts the pairs of the scratch database's bytes from offset 80 (the first
// byte counts as following a zero byte) and chooses 128 pairs: highest count,
// then lowest second byte, then lowest first byte. The scratch database keeps
// only the sizes of its records: each record's bytes are counted as it is
// added, the record list at the end. The records follow the list's last
// byte, the gap's 0, so they are counted from a zero byte, as the list is.
class PairCounter {
 public:
  // The next record the scratch database takes.
  void AddRecord(ByteSpan record) { Add(record); }
  // The table, once every record is added.
  PairStatistics Finish(const Database& scratch);
  // The table of the bytes added so far, as they were added.
  PairStatistics Choose() const;

 private:
  void Add(ByteSpan bytes);
  std::vector<std::uint32_t> Counts() const;  // of both tables together

  static constexpr std::size_t kPairs = std::size_t{256} * 256;
  // Two tables of first byte * 256 + second byte, counted by turns.
  std::vector<std::uint32_t> counts_ = std::vector<std::uint32_t>(2 * kPairs);
  unsigned previous_ = 0;  // the byte before the next one counted
};

}  // namespace folio
