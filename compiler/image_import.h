// Image import: the records of a paint program's database appended behind the compiled ones.
#pragma once

#include <string>

#include "compiler/messages.h"
#include "compiler/options.h"
#include "container/pdb_container.h"
#include "folio/console.h"

namespace folio {

// Appends the image database's records from its last to its first. A record
// is copied only as far as the file holds it; a record the database cannot
// take is skipped without a word.
void ImportImageDatabase(const std::string& imagePath, Database& database, const RunOptions& options, Console& console,
                         DiagnosticSink& diagnostics);

// The same over image bytes already in memory.
void ImportImageRecords(ByteSpan image, Database& database, const RunOptions& options, Console& console);

}  // namespace folio
