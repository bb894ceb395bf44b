// The compiler's warnings and errors picked out of what it prints: counted, or moved to standard error.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "folio/console.h"

namespace folio {

enum class DiagnosticStyle { kLegacy, kGnu };

struct Diagnostic {
  int line = 0;  // 0: the message names no line
  bool error = false;
  std::string text;  // without its legacy prefix, the blanks after it and the line end

  bool operator==(const Diagnostic&) const = default;
};

// The first piece of printed text that begins where a message may begin.
struct PrintedPiece {
  enum Kind { kIncomplete, kDiagnostic, kOther };
  Kind kind = kIncomplete;  // kIncomplete: what is there may still grow into a message
  std::size_t length = 0;   // bytes the piece takes
  Diagnostic diagnostic;    // for kDiagnostic
};

// Classifies the start of printed. A piece is a message in one of the forms the
// compiler prints, one of its lines that end without a line feed, or any other
// line. With final set, nothing more follows printed.
PrintedPiece NextPrintedPiece(std::string_view printed, bool final);

// "SOURCE:LINE: warning: TEXT\n", or "SOURCE: error: TEXT\n" without a line.
std::string GnuDiagnosticLine(std::string_view source, const Diagnostic& diagnostic);

// Each message once (equal line, severity and text), those with a line first,
// by line and then as printed, then those without one, as printed.
std::vector<Diagnostic> InSourceOrder(const std::vector<Diagnostic>& printed);

// Stands between a compilation and the console. Outside a compilation it
// passes everything on. Within one it recognises every message: in the legacy
// style it passes every byte on unchanged and only counts them; in the GNU
// style it leaves them out and, when the compilation ends, prints each once,
// in source order, on the error console.
class DiagnosticConsole : public Console {
 public:
  DiagnosticConsole(Console& out, Console& errors, DiagnosticStyle style) : out_(out), errors_(errors), style_(style) {}

  // fileLines: for each line number of the messages, the line of the file an
  // editor shows (see FileLineNumbers); numbers past it are printed as they are.
  void BeginCompilation(std::string source, std::vector<std::size_t> fileLines = {});
  void EndCompilation();
  // Whether any warning or error was printed.
  bool AnyDiagnostic() const { return count_ > 0; }

  void Write(std::string_view text) override;
  bool ReadLine(std::string& answer) override;
  bool ReadSecretLine(std::string& answer) override;

 private:
  void Scan(bool final);

  Console& out_;
  Console& errors_;
  DiagnosticStyle style_;
  bool compiling_ = false;
  std::string source_;
  std::vector<std::size_t> fileLines_;
  std::string pending_;  // printed within the compilation, not yet classified
  std::size_t count_ = 0;
  std::vector<Diagnostic> collected_;
};

}  // namespace folio
