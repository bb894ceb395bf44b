// foliobuild's symbol map: the records of the database it wrote, with the IDs and lines of the source.
#include "compiler/symbol_map_output.h"

#include <optional>

#include "compiler/source_reader.h"
#include "container/pending_file.h"
#include "folio/folio_checks.h"
#include "folio/record_label.h"
#include "folio/vocabulary.h"

namespace folio {

SymbolMap MapOfDatabase(ByteSpan database, const MapSource& from) {
  const SymbolTable& symbols = from.symbols;
  SymbolMap map;
  const DatabaseHeader header = ReadDatabaseHeader(database);
  map.databaseName = from.databaseName;
  map.recordCount = header.recordCount;
  map.checksum = DatabaseChecksum(database);
  const LabelFormat labels = LabelFormatFor(map.recordCount);
  const std::vector<std::size_t> fileLines = FileLineNumbers(from.source);
  const int firstSymbol = symbols.records.empty() ? static_cast<int>(map.recordCount) : symbols.records[0].record;
  auto symbol = symbols.records.begin();
  for (std::size_t n = 0; n < map.recordCount; ++n) {
    MapRecord& r = map.records.emplace_back();
    r.record = n;
    r.label = labels.Label(n);
    while (symbol != symbols.records.end() && static_cast<std::size_t>(symbol->record) < n) ++symbol;
    if (symbol != symbols.records.end() && static_cast<std::size_t>(symbol->record) == n) {
      r.kind = KindNames[static_cast<std::size_t>(symbol->kind)];
      r.id = symbol->id;
      r.line = FileLineOf(fileLines, symbol->line);
      r.file = from.sourceName;
    } else {
      r.kind = static_cast<int>(n) < firstSymbol ? kSymbolMapPairTable : kSymbolMapImage;
    }
  }
  return map;
}

bool WriteSymbolMapFile(const std::string& mapPath, ByteSpan database, const MapSource& from,
                        DiagnosticSink& diagnostics) {
  PendingFile map;
  if (!map.Open(mapPath) || !map.Commit(WriteSymbolMap(MapOfDatabase(database, from)))) {
    diagnostics.Report(FileError(Joined({"Can't create map ", mapPath, "."})));
    return false;
  }
  return true;
}

std::vector<Diagnostic> CheckWarnings(ByteSpan database, const MapSource& from) {
  const SymbolMap map = MapOfDatabase(database, from);
  const std::vector<std::string> names = NamesFromMap(map, map.recordCount);
  LabelFormat labels = LabelFormatFor(map.recordCount);
  labels.names = names;
  std::vector<Diagnostic> warnings;
  auto symbol = from.symbols.records.begin();
  for (CheckFinding& finding : CheckDatabase(database, labels)) {
    while (symbol != from.symbols.records.end() && static_cast<std::size_t>(symbol->record) < finding.record) ++symbol;
    const bool known =
        symbol != from.symbols.records.end() && static_cast<std::size_t>(symbol->record) == finding.record;
    const int line = known ? symbol->line : 0;
    const int fileLine = finding.record < map.records.size() ? map.records[finding.record].line : 0;
    warnings.push_back(
        {Severity::kWarning, MessageForm::kLowerCase, line, fileLine, line, std::move(finding.text), line > 0});
  }
  return warnings;
}

}  // namespace folio
