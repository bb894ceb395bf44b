// The preview of a source: compiled in memory, its records named by the source's IDs and lines, its problems the
// compiler's and the checks'.
#include "viewer/source_preview.h"

#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "compiler/compile_folio.h"
#include "compiler/diagnostics.h"
#include "compiler/source_reader.h"
#include "folio/folio_checks.h"
#include "folio/symbol_map.h"

namespace folio {

namespace {

// Keeps every message, and prints it as it comes when asked to.
class Gathered : public DiagnosticSink {
 public:
  explicit Gathered(DiagnosticSink* printer) : printer_(printer) {}
  void Report(Diagnostic diagnostic) override {
    if (printer_) printer_->Report(diagnostic);
    all.push_back(std::move(diagnostic));
  }
  std::vector<Diagnostic> all;

 private:
  DiagnosticSink* printer_;
};

std::string Where(std::string_view file, int line) {
  if (file.empty() || line <= 0) return {};
  return std::string(file) + ":" + std::to_string(line);
}

LabelFormat LabelsOf(const RecordOrigins& origins, std::size_t recordCount) {
  LabelFormat labels = LabelFormatFor(recordCount);
  labels.names = origins.names;
  return labels;
}

}  // namespace

std::vector<std::size_t> CountSourceLines(std::string_view source) { return FileLineNumbers(source); }

SourcePreview CompileForPreview(std::string_view source, const std::string& sourceName, bool quiet, bool gnuStyle,
                                Console& console, const CountedLines& countedLines) {
  CompileSettings settings;
  settings.sourcePath = sourceName;
  const std::size_t slash = sourceName.rfind('/');
  settings.databaseName = sourceName.substr(slash == std::string::npos ? 0 : slash + 1).substr(0, kMaxDatabaseName);
  RunOptions options;
  options.quietMode = quiet;
  LegacyPrinter printer(console);
  Gathered gathered(gnuStyle ? nullptr : &printer);
  Compiled compiled = CompileSource(source, settings, options, console, gathered);
  const std::vector<std::size_t> fileLines = countedLines ? countedLines() : FileLineNumbers(source);

  SourcePreview preview;
  preview.database = compiled.database.Image();
  // Named as a listing with the symbol map names them, from the map's IDs
  // and lines alone: no checksum or labels, which a map file needs and a
  // preview redrawn at every save would pay for.
  const std::size_t recordCount = ReadDatabaseHeader(preview.database).recordCount;
  SymbolMap ids;
  ids.recordCount = recordCount;
  ids.records.reserve(compiled.symbols.records.size());
  for (RecordSymbol& r : compiled.symbols.records) {
    MapRecord& m = ids.records.emplace_back();
    m.record = static_cast<std::size_t>(r.record);
    m.id = std::move(r.id);  // the symbols' IDs are not wanted after this
    m.line = FileLineOf(fileLines, r.line);
  }
  preview.origins.names = NamesFromMap(ids, recordCount);
  preview.origins.wheres.resize(recordCount);
  for (const MapRecord& m : ids.records) {
    if (m.record < recordCount) preview.origins.wheres[m.record] = Where(sourceName, m.line);
  }

  const LabelFormat labels = LabelsOf(preview.origins, recordCount);
  std::unordered_map<int, std::size_t> recordAtLine;  // the record of each object line
  for (const RecordSymbol& r : compiled.symbols.records)
    recordAtLine.emplace(r.line, static_cast<std::size_t>(r.record));
  for (const Diagnostic& d : InSourceOrder(gathered.all)) {
    std::string label;
    if (auto object = recordAtLine.find(d.objectLine); d.objectLine > 0 && object != recordAtLine.end()) {
      label = labels.Label(object->second);
    }
    preview.compilerProblems.push_back(
        {std::move(label), d.text, d.line > 0 ? Where(sourceName, d.fileLine) : "", d.severity == Severity::kError});
  }
  return preview;
}

std::vector<Problem> CheckProblems(ByteSpan database, const RecordOrigins& origins) {
  const LabelFormat labels = LabelsOf(origins, ReadDatabaseHeader(database).recordCount);
  std::vector<Problem> problems;
  for (CheckFinding& finding : CheckDatabase(database, labels)) {
    const std::string where = finding.record < origins.wheres.size() ? origins.wheres[finding.record] : "";
    problems.push_back({labels.Label(finding.record), std::move(finding.text), where});
  }
  return problems;
}

void AddOrigins(FolioView& view, const RecordOrigins& origins) {
  if (origins.wheres.empty()) return;  // a database without a map: no places to give
  std::unordered_map<std::string_view, std::string_view> whereOf;
  for (ViewObject& o : view.objects) {
    if (o.record < origins.wheres.size()) o.where = origins.wheres[o.record];
    whereOf[o.label] = o.where;
  }
  for (Problem& problem : view.problems) {
    auto found = whereOf.find(problem.label);
    if (found != whereOf.end()) problem.where = found->second;
  }
}

void AddProblems(FolioView& view, std::vector<Problem> compiler, std::vector<Problem> checked) {
  std::vector<Problem> own = std::move(view.problems);
  view.problems = std::move(compiler);
  // The view's own problems by the object's name and the reason; they stay where they are, the room
  // for all having been made first.
  view.problems.reserve(view.problems.size() + own.size() + checked.size());
  const std::size_t ownFrom = view.problems.size();
  for (Problem& p : own) view.problems.push_back(std::move(p));
  struct Key {
    std::string_view label, reason;
    bool operator==(const Key&) const = default;
  };
  struct KeyHash {
    std::size_t operator()(const Key& k) const {
      const std::hash<std::string_view> hash;
      return hash(k.label) * 31 + hash(k.reason);
    }
  };
  std::unordered_set<Key, KeyHash> found;
  found.reserve(own.size());
  for (std::size_t k = ownFrom; k < view.problems.size(); ++k)
    found.insert({view.problems[k].label, view.problems[k].reason});
  for (Problem& p : checked) {
    if (!found.contains({p.label, p.reason})) view.problems.push_back(std::move(p));
  }
}

std::string GnuProblemLine(const Problem& problem, std::string_view inputName) {
  std::string line = problem.where.empty() ? std::string(inputName) : problem.where;
  line += problem.error ? ": error: " : ": warning: ";
  if (!problem.label.empty()) line.append(problem.label).append(": ");
  line.append(problem.reason).push_back('\n');
  return line;
}

}  // namespace folio
