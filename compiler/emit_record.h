// Record emission: required-field warnings, the two counts, progress lines and the record bytes.
#pragma once

#include <cstdint>
#include <string>

#include "compiler/options.h"
#include "compiler/pair_compression.h"
#include "compiler/text_store.h"
#include "container/pdb_container.h"
#include "folio/console.h"
#include "folio/object_record.h"

namespace folio {

// The plain record: header section, TOFF and TDAT.
Bytes SerializeRecord(const ObjectRecord& record, const TextStore& store);

// A finished object as far as it can be taken before it is written: what
// its progress line shows, and its plain record.
struct PreparedRecord {
  std::int16_t kind;
  std::int16_t x, y, w, h;
  bool compressed;
  Bytes plain;
};

// The first half of EmitRecord: the required-field warnings, the two counts
// and the plain record.
PreparedRecord PrepareRecord(ObjectRecord& record, const TextStore& store, int lineNumber, std::uint32_t seenFields,
                             Console& console);

// The second half: the progress line and the record, plain or compressed.
void AppendPreparedRecord(Database& database, const std::string& outputPath, PreparedRecord record, int recordCounter,
                          int pass, const RunOptions& options, const PairStatistics* pairs, Console& console);

// Writes one finished object as the next record of database: plain, or as a
// CREC record when record.compressed is set (pairs must then be given).
void EmitRecord(Database& database, const std::string& outputPath, ObjectRecord& record, const TextStore& store,
                int lineNumber, std::uint32_t seenFields, int recordCounter, int pass, const RunOptions& options,
                const PairStatistics* pairs, Console& console);

}  // namespace folio
