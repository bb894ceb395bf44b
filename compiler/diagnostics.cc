// Where the compiler's warnings and errors go: printed among the other lines, gathered for standard error, counted.
#include "compiler/diagnostics.h"

#include <algorithm>
#include <climits>
#include <map>
#include <tuple>

namespace folio {

std::string GnuDiagnosticLine(std::string_view source, const Diagnostic& diagnostic) {
  std::string line(source);
  line += ':';
  if (diagnostic.line != 0) line += std::to_string(diagnostic.fileLine) + ':';
  line += diagnostic.severity == Severity::kError ? " error: " : " warning: ";
  line += diagnostic.text;
  line += '\n';
  return line;
}

std::vector<Diagnostic> InSourceOrder(const std::vector<Diagnostic>& reported) {
  // A message made again by a later pass reading the same line is a repeat:
  // each is kept as often as the pass that made it most often made it. A
  // message of no line (a file's, the ID limit's) is kept once.
  using Key = std::tuple<int, Severity, std::string_view>;
  std::map<std::pair<Key, int>, std::size_t> perPass;
  std::map<Key, std::size_t> most;
  for (const Diagnostic& d : reported) {
    const Key key{d.line, d.severity, d.text};
    std::size_t& count = most[key];
    count = d.line == 0 ? 1 : std::max(count, ++perPass[{key, d.pass}]);
  }
  std::vector<Diagnostic> once;
  for (const Diagnostic& d : reported) {
    std::size_t& left = most[{d.line, d.severity, d.text}];
    if (left == 0) continue;
    --left;
    once.push_back(d);
  }
  auto rank = [](const Diagnostic& d) {
    if (d.line == 0) return INT_MAX;
    return d.aboutObject ? d.objectLine : d.line;
  };
  std::stable_sort(once.begin(), once.end(),
                   [&](const Diagnostic& a, const Diagnostic& b) { return rank(a) < rank(b); });
  return once;
}

void GnuPrinter::Report(Diagnostic diagnostic) {
  const std::size_t lineFeed = diagnostic.text.find('\n');
  if (lineFeed != std::string::npos) {
    out_.Write(std::string_view(diagnostic.text).substr(lineFeed + 1));
    out_.Write("\n");
    diagnostic.text.resize(lineFeed);
  }
  gathered_.push_back(std::move(diagnostic));
}

void GnuPrinter::Finish() {
  std::string lines;
  for (const Diagnostic& d : InSourceOrder(gathered_)) lines += GnuDiagnosticLine(source_, d);
  if (!lines.empty()) errors_.Write(lines);
  gathered_.clear();
}

}  // namespace folio
