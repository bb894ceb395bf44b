// Where the compiler's warnings and errors go: printed among the other lines, gathered for standard error, counted.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "compiler/messages.h"
#include "folio/console.h"

namespace folio {

// Prints each message as it comes, among the progress lines: the legacy output.
class LegacyPrinter : public DiagnosticSink {
 public:
  explicit LegacyPrinter(Console& console) : console_(console) {}
  void Report(Diagnostic diagnostic) override { console_.Write(LegacyText(diagnostic)); }

 private:
  Console& console_;
};

// Counts the messages and passes them on: --strict asks whether there were any.
class DiagnosticCount : public DiagnosticSink {
 public:
  explicit DiagnosticCount(DiagnosticSink& next) : next_(next) {}
  void Report(Diagnostic diagnostic) override {
    ++count_;
    next_.Report(std::move(diagnostic));
  }
  std::size_t Count() const { return count_; }

 private:
  DiagnosticSink& next_;
  std::size_t count_ = 0;
};

// "SOURCE:LINE: warning: TEXT\n" with the line an editor shows, or
// "SOURCE: error: TEXT\n" for a message without a line.
std::string GnuDiagnosticLine(std::string_view source, const Diagnostic& diagnostic);

// Each message once (equal line, severity and text), those with a line first,
// by line and then as reported, then those without one, as reported.
std::vector<Diagnostic> InSourceOrder(const std::vector<Diagnostic>& reported);

// Gathers the messages and, at Finish, prints each once, in source order, on
// the error console. The legacy output ends a message at its first line feed
// (a file name can hold one): what follows goes to the output console, as a
// line of its own, when the message comes.
class GnuPrinter : public DiagnosticSink {
 public:
  GnuPrinter(std::string source, Console& out, Console& errors)
      : source_(std::move(source)), out_(out), errors_(errors) {}
  void Report(Diagnostic diagnostic) override;
  void Finish();

 private:
  std::string source_;
  Console& out_;
  Console& errors_;
  std::vector<Diagnostic> gathered_;
};

}  // namespace folio
