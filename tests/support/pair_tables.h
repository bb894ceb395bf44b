// The pair table of a whole scratch database at once, which the compiler's counting record by record must match.
#pragma once

#include "compiler/pair_compression.h"
#include "container/pdb_container.h"

namespace folio {

// Over the image of the scratch database, from its offset 80 on.
inline PairStatistics BuildPairTable(ByteSpan scratchImage) {
  PairCounter counter;
  if (scratchImage.size() > kEmptyDatabaseSize) counter.AddRecord(scratchImage.subspan(kEmptyDatabaseSize));
  return counter.Choose();
}

// Over the scratch database, read record by record rather than made whole.
inline PairStatistics BuildPairTable(const Database& scratch) {
  PairCounter counter;
  for (std::size_t i = 0; i < scratch.RecordCount(); ++i) counter.AddRecord(scratch.Record(i));
  return counter.Finish(scratch);
}

}  // namespace folio
