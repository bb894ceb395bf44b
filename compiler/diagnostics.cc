// The compiler's warnings and errors picked out of what it prints: counted, or moved to standard error.
#include "compiler/diagnostics.h"

#include <algorithm>
#include <climits>
#include <optional>
#include <set>
#include <tuple>

#include "compiler/field_value.h"
#include "compiler/messages.h"

namespace folio {

namespace {

// Messages that name no line.
constexpr std::string_view kIdLimitPrefix = "ERROR: ";
constexpr std::string_view kFileFailurePrefix = "Can't ";

// A progress line that ends without a line feed.
constexpr std::string_view kImageProgress = "Adding image database (";
constexpr std::string_view kImageProgressEnd = " records)";

enum class Fit { kNo, kPartial, kYes };

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsAlphanumeric(char c) { return IsDigit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// Whether text holds word at pos (then pos moves past it), or only a beginning of it.
Fit Literal(std::string_view text, std::size_t& pos, std::string_view word) {
  std::string_view here = text.substr(pos);
  const std::size_t n = std::min(here.size(), word.size());
  if (here.substr(0, n) != word.substr(0, n)) return Fit::kNo;
  if (n < word.size()) return Fit::kPartial;
  pos += word.size();
  return Fit::kYes;
}

// A run of characters of a kind at pos; partial when the text ends in it and more may follow.
template <typename Pred>
Fit Run(std::string_view text, std::size_t& pos, bool final, Pred pred) {
  const std::size_t start = pos;
  while (pos < text.size() && pred(text[pos])) ++pos;
  if (pos == text.size() && !final) return Fit::kPartial;
  return pos > start ? Fit::kYes : Fit::kNo;
}

// The decimal number that ends at pos, held to INT_MAX.
int NumberBefore(std::string_view text, std::size_t start, std::size_t end) {
  int value = 0;
  for (std::size_t i = start; i < end; ++i) {
    const int digit = text[i] - '0';
    value = value > (INT_MAX - digit) / 10 ? INT_MAX : value * 10 + digit;
  }
  return value;
}

PrintedPiece Incomplete() { return {}; }

PrintedPiece Found(std::size_t length, int line, bool error, std::string_view text) {
  return {PrintedPiece::kDiagnostic, length, Diagnostic{line, error, std::string(text)}};
}

// The rest of the line from pos: its end (at the line feed or the end of the
// text) and the length of the piece; none while the line is still open.
std::optional<std::pair<std::size_t, std::size_t>> RestOfLine(std::string_view text, std::size_t pos, bool final) {
  const std::size_t lf = text.find('\n', pos);
  if (lf != std::string_view::npos) return std::pair{lf, lf + 1};
  if (final) return std::pair{text.size(), text.size()};
  return std::nullopt;
}

// "   Warning (Line 12):  TEXT\n" and its three kin.
std::optional<PrintedPiece> LineMessage(std::string_view text, bool final) {
  for (const auto& [prefix, severity] : {
           std::pair{LinePrefix(Severity::kWarning, LineForm::kLowerCase), Severity::kWarning},
           std::pair{LinePrefix(Severity::kWarning, LineForm::kCapitalised), Severity::kWarning},
           std::pair{LinePrefix(Severity::kError, LineForm::kLowerCase), Severity::kError},
           std::pair{LinePrefix(Severity::kError, LineForm::kCapitalised), Severity::kError},
       }) {
    std::size_t pos = 0;
    const Fit start = Literal(text, pos, prefix);
    if (start == Fit::kNo) continue;
    if (start == Fit::kPartial) return Incomplete();
    const std::size_t digits = pos;
    const Fit number = Run(text, pos, final, IsDigit);
    if (number != Fit::kYes) return number == Fit::kPartial ? std::optional(Incomplete()) : std::nullopt;
    const int line = NumberBefore(text, digits, pos);
    const Fit suffix = Literal(text, pos, kLineSuffix);
    if (suffix != Fit::kYes) return suffix == Fit::kPartial ? std::optional(Incomplete()) : std::nullopt;
    const auto rest = RestOfLine(text, pos, final);
    if (!rest) return Incomplete();
    while (pos < rest->first && text[pos] == ' ') ++pos;
    std::size_t end = rest->first;
    if (end > pos && text[end - 1] == '\r') --end;
    return Found(rest->second, line, severity == Severity::kError, text.substr(pos, end - pos));
  }
  return std::nullopt;
}

// "Error: divide by 0 on line 12" and "Error: unknown operand foo on line 12",
// both without a line feed.
std::optional<PrintedPiece> ExpressionMessage(std::string_view text, bool final) {
  std::size_t pos = 0;
  const Fit start = Literal(text, pos, kExpressionPrefix);
  if (start != Fit::kYes) return start == Fit::kPartial ? std::optional(Incomplete()) : std::nullopt;
  const std::size_t textStart = pos;
  Fit what = Literal(text, pos, kDivideByZero);
  if (what == Fit::kNo) {
    what = Literal(text, pos, kUnknownOperand);
    if (what == Fit::kYes) what = Run(text, pos, final, IsAlphanumeric);
  }
  if (what != Fit::kYes) return what == Fit::kPartial ? std::optional(Incomplete()) : std::nullopt;
  const std::size_t textEnd = pos;
  const Fit onLine = Literal(text, pos, kOnLine);
  if (onLine != Fit::kYes) return onLine == Fit::kPartial ? std::optional(Incomplete()) : std::nullopt;
  const std::size_t digits = pos;
  const Fit number = Run(text, pos, final, IsDigit);
  if (number != Fit::kYes) return number == Fit::kPartial ? std::optional(Incomplete()) : std::nullopt;
  return Found(pos, NumberBefore(text, digits, pos), true, text.substr(textStart, textEnd - textStart));
}

// "ERROR: maximum ID count 20480 exceeded\n" and the "Can't ..." failures.
std::optional<PrintedPiece> LinelessMessage(std::string_view text, bool final) {
  for (std::string_view prefix : {kIdLimitPrefix, kFileFailurePrefix}) {
    std::size_t pos = 0;
    const Fit start = Literal(text, pos, prefix);
    if (start == Fit::kNo) continue;
    if (start == Fit::kPartial) return Incomplete();
    const auto rest = RestOfLine(text, pos, final);
    if (!rest) return Incomplete();
    const std::size_t from = prefix == kIdLimitPrefix ? pos : 0;  // "Can't" is part of the text
    return Found(rest->second, 0, true, text.substr(from, rest->first - from));
  }
  return std::nullopt;
}

// "Adding image database (3 records)", which the final line feed ends.
std::optional<PrintedPiece> ImageProgress(std::string_view text, bool final) {
  std::size_t pos = 0;
  Fit fit = Literal(text, pos, kImageProgress);
  if (fit == Fit::kYes) fit = Run(text, pos, final, IsDigit);
  if (fit == Fit::kYes) fit = Literal(text, pos, kImageProgressEnd);
  if (fit == Fit::kNo) return std::nullopt;
  if (fit == Fit::kPartial) return Incomplete();
  return PrintedPiece{PrintedPiece::kOther, pos, {}};
}

}  // namespace

PrintedPiece NextPrintedPiece(std::string_view printed, bool final) {
  if (printed.empty()) return Incomplete();
  for (auto form : {LineMessage, ExpressionMessage, LinelessMessage, ImageProgress}) {
    if (std::optional<PrintedPiece> piece = form(printed, final)) {
      // At the end, a form that was still open is no message.
      if (piece->kind != PrintedPiece::kIncomplete || !final) return *piece;
    }
  }
  const auto rest = RestOfLine(printed, 0, final);
  if (!rest) return Incomplete();
  return {PrintedPiece::kOther, rest->second, {}};
}

std::string GnuDiagnosticLine(std::string_view source, const Diagnostic& diagnostic) {
  std::string line(source);
  line += ':';
  if (diagnostic.line != 0) line += std::to_string(diagnostic.line) + ':';
  line += diagnostic.error ? " error: " : " warning: ";
  line += diagnostic.text;
  line += '\n';
  return line;
}

std::vector<Diagnostic> InSourceOrder(const std::vector<Diagnostic>& printed) {
  std::vector<Diagnostic> once;
  std::set<std::tuple<int, bool, std::string>> seen;
  for (const Diagnostic& d : printed) {
    if (seen.insert({d.line, d.error, d.text}).second) once.push_back(d);
  }
  auto rank = [](const Diagnostic& d) { return d.line == 0 ? INT_MAX : d.line; };
  std::stable_sort(once.begin(), once.end(),
                   [&](const Diagnostic& a, const Diagnostic& b) { return rank(a) < rank(b); });
  return once;
}

void DiagnosticConsole::BeginCompilation(std::string source, std::vector<std::size_t> fileLines) {
  source_ = std::move(source);
  fileLines_ = std::move(fileLines);
  compiling_ = true;
}

void DiagnosticConsole::EndCompilation() {
  Scan(true);
  compiling_ = false;
  if (style_ != DiagnosticStyle::kGnu) return;
  std::string lines;
  for (Diagnostic d : InSourceOrder(collected_)) {
    if (d.line > 0 && static_cast<std::size_t>(d.line) <= fileLines_.size()) {
      d.line = static_cast<int>(fileLines_[static_cast<std::size_t>(d.line) - 1]);
    }
    lines += GnuDiagnosticLine(source_, d);
  }
  if (!lines.empty()) errors_.Write(lines);
  collected_.clear();
}

void DiagnosticConsole::Write(std::string_view text) {
  if (!compiling_) {
    out_.Write(text);
    return;
  }
  pending_.append(text);
  Scan(false);
}

bool DiagnosticConsole::ReadLine(std::string& answer) {
  if (compiling_) Scan(true);  // a prompt ends where the answer begins
  return out_.ReadLine(answer);
}

bool DiagnosticConsole::ReadSecretLine(std::string& answer) {
  if (compiling_) Scan(true);
  return out_.ReadSecretLine(answer);
}

void DiagnosticConsole::Scan(bool final) {
  std::string_view rest = pending_;
  std::string passed;
  while (!rest.empty()) {
    const PrintedPiece piece = NextPrintedPiece(rest, final);
    if (piece.kind == PrintedPiece::kIncomplete) break;
    if (piece.kind == PrintedPiece::kDiagnostic) {
      ++count_;
      if (style_ == DiagnosticStyle::kGnu) collected_.push_back(piece.diagnostic);
    }
    if (piece.kind == PrintedPiece::kOther || style_ == DiagnosticStyle::kLegacy) {
      passed.append(rest.substr(0, piece.length));
    }
    rest.remove_prefix(piece.length);
  }
  pending_.erase(0, pending_.size() - rest.size());
  if (!passed.empty()) out_.Write(passed);
}

}  // namespace folio
