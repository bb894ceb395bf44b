// Where the compiler's warnings and errors go: printed among the other lines, gathered for standard error, counted.
#include "compiler/diagnostics.h"

#include <algorithm>
#include <climits>
#include <set>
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
  std::vector<Diagnostic> once;
  std::set<std::tuple<int, Severity, std::string_view>> seen;
  for (const Diagnostic& d : reported) {
    if (seen.insert({d.line, d.severity, d.text}).second) once.push_back(d);
  }
  auto rank = [](const Diagnostic& d) { return d.line == 0 ? INT_MAX : d.line; };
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
