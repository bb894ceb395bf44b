// Pair compression: the table of 128 frequent byte pairs and the CREC encoding.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "container/pdb_container.h"
#include "folio/console.h"
#include "folio/pair_codec.h"

namespace folio {

struct PairStatistics {
  // Counts of adjacent byte pairs, index first byte * 256 + second byte; a
  // chosen pair holds -1, which is how the encoder knows it.
  std::vector<std::int32_t> counts = std::vector<std::int32_t>(65536, 0);
  PairTable table{};
  PairIndex index;
};

// Counts the pairs of the scratch image's bytes from offset 80 (the first byte
// counts as following a zero byte) and chooses 128 pairs: highest count, then
// lowest second byte, then lowest first byte.
PairStatistics BuildPairTable(ByteSpan scratchImage);

// Appends the CREC record of a plain record; "Can't create record" when the
// database takes no more records.
void CompressRecord(Database& database, const std::string& outputPath, ByteSpan plain, const PairStatistics& pairs,
                    Console& console);

}  // namespace folio
