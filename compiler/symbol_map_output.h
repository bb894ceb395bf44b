// foliobuild's symbol map: the records of the database it wrote, with the IDs and lines of the source.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "compiler/messages.h"
#include "compiler/symbol_table.h"
#include "container/pdb_container.h"
#include "folio/symbol_map.h"

namespace folio {

// What a map is made from besides the database: the compilation's
// symbols, its source (for the lines as an editor counts them) and the
// names of the source and the database.
struct MapSource {
  const SymbolTable& symbols;
  std::string_view source;
  std::string_view sourceName;
  std::string_view databaseName;
};

// The map of the database file, whose records the symbols describe (the
// others are the pair table before them and image records after them).
SymbolMap MapOfDatabase(ByteSpan database, const MapSource& from);

// Writes the map of the database file to mapPath, whole or not at all;
// false, with a message, when it cannot be written.
bool WriteSymbolMapFile(const std::string& mapPath, ByteSpan database, const MapSource& from,
                        DiagnosticSink& diagnostics);

// foliobuild --check: what CheckDatabase finds in the database file, each
// a warning about its object, at the object's line, its objects named as a
// listing with the map would name them.
std::vector<Diagnostic> CheckWarnings(ByteSpan database, const MapSource& from);

}  // namespace folio
