// The forms of the compiler's messages about source lines, and what writes them for the line being read.
#include "compiler/messages.h"

#include <cstdarg>
#include <string>

namespace folio {

namespace {

// Indexed by severity, then form.
constexpr std::string_view kLinePrefixes[2][2] = {
    {"   Warning (line ", "   Warning (Line "},
    {"   Error   (line ", "   Error   (Line "},
};

// The line's message as one write, so that it stays whole however the console keeps it.
void WriteLineMessage(const Diagnostics& diagnostics, Severity severity, LineForm form, const char* format,
                      va_list args) {
  std::string message(LinePrefix(severity, form));
  message += std::to_string(diagnostics.line);
  message += kLineSuffix;
  message += LineBlanks(form);
  AppendFormatted(message, format, args);
  message += '\n';
  diagnostics.console.Write(message);
}

}  // namespace

std::string_view LinePrefix(Severity severity, LineForm form) {
  return kLinePrefixes[severity == Severity::kError][form == LineForm::kCapitalised];
}

std::string_view LineBlanks(LineForm form) { return form == LineForm::kCapitalised ? "  " : " "; }

void Diagnostics::Warning(LineForm form, const char* format, ...) {
  if (!printing) return;
  va_list args;
  va_start(args, format);
  WriteLineMessage(*this, Severity::kWarning, form, format, args);
  va_end(args);
}

void Diagnostics::Error(LineForm form, const char* format, ...) {
  if (!printing) return;
  va_list args;
  va_start(args, format);
  WriteLineMessage(*this, Severity::kError, form, format, args);
  va_end(args);
}

void Diagnostics::ExpressionError(std::string_view text, std::string_view operand) {
  std::string message(kExpressionPrefix);
  message += text;
  message += operand;
  message += kOnLine;
  message += std::to_string(line);
  console.Write(message);
}

}  // namespace folio
