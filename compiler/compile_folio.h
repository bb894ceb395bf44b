// The three-pass compilation of a folio source into a database: what other programs call.
#pragma once

#include <string>
#include <string_view>

#include "compiler/messages.h"
#include "compiler/options.h"
#include "compiler/symbol_table.h"
#include "container/pdb_container.h"
#include "folio/console.h"

namespace folio {

constexpr std::size_t kMaxIdsPerList = 20480;

// What a compilation made: the database, and what it learned of the source.
struct Compiled {
  Database database;
  SymbolTable symbols;
};

// Compiles the source bytes into a database, with the image import when
// settings.imagePath is set. Touches no file but the image database. The
// progress lines go to console, every warning and error to diagnostics, as
// it is made.
Compiled CompileSource(std::string_view source, const CompileSettings& settings, const RunOptions& options,
                       Console& console, DiagnosticSink& diagnostics);
// The same with the warnings and errors printed among the progress lines.
Compiled CompileSource(std::string_view source, const CompileSettings& settings, const RunOptions& options,
                       Console& console);

// Compiles settings.sourcePath (settings.source when it has been read) into
// settings.outputPath, through a
// temporary file beside it that is renamed onto the output when the
// compilation is done: each record is written to it as it is made, the
// header and record list last. False (with a message) when no database was
// written. It makes a symbol table only when given one to fill; the source
// it compiled then stays in source.
struct SymbolsWanted {
  SymbolTable table;
  std::string source;
};
bool CompileFolio(const CompileSettings& settings, const RunOptions& options, Console& console,
                  DiagnosticSink& diagnostics, SymbolsWanted* symbols = nullptr);

}  // namespace folio
