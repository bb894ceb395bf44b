// The three-pass compilation of a folio source into a database.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "compiler/options.h"
#include "container/pdb_container.h"
#include "container/streamed_database.h"
#include "folio/console.h"

namespace folio {

constexpr std::size_t kMaxIdsPerList = 20480;

// Compiles the source bytes into a database, with the image import when
// settings.imagePath is set. Touches no file but the image database. With a
// stream, the records go to it as they are made, and the database returned
// keeps only their sizes.
Database CompileSource(std::string_view source, const CompileSettings& settings, const RunOptions& options,
                       Console& console, StreamedDatabase* stream = nullptr);

// Compiles settings.sourcePath (settings.source when it has been read) into
// settings.outputPath, through a
// temporary file beside it that is renamed onto the output when the
// compilation is done: each record is written to it as it is made, the
// header and record list last. False (with a message) when no database was
// written.
bool CompileFolio(const CompileSettings& settings, const RunOptions& options, Console& console);

}  // namespace folio
