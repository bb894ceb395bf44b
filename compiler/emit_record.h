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

// Writes one finished object as the next record of database: plain, or as a
// CREC record when record.compressed is set (pairs must then be given).
void EmitRecord(Database& database, const std::string& outputPath, ObjectRecord& record, const TextStore& store,
                int lineNumber, std::uint32_t seenFields, int recordCounter, int pass, const RunOptions& options,
                const PairStatistics* pairs, Console& console);

}  // namespace folio
