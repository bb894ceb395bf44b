// The forms of the compiler's messages about source lines, and what writes them for the line being read.
#include "compiler/messages.h"

#include <cstdarg>
#include <cstdio>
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
  va_list copy;
  va_copy(copy, args);
  const int n = std::vsnprintf(nullptr, 0, format, copy);
  va_end(copy);
  std::string message(LinePrefix(severity, form));
  message += std::to_string(diagnostics.line);
  message += kLineSuffix;
  message += LineBlanks(form);
  const std::size_t textStart = message.size();
  if (n > 0) {
    message.resize(textStart + static_cast<std::size_t>(n) + 1);
    (void)std::vsnprintf(message.data() + textStart, static_cast<std::size_t>(n) + 1, format, args);  // n bytes
    message.back() = '\n';  // in place of the NUL written after the text
  } else {
    message += '\n';
  }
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
