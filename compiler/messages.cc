// The compiler's warnings and errors as values, their legacy text, and what makes them for the line being read.
#include "compiler/messages.h"

namespace folio {

namespace {

void Report(const Diagnostics& diagnostics, Severity severity, MessageForm form, std::string text,
            bool aboutObject = false) {
  diagnostics.sink.Report({severity, form, diagnostics.line, 0, diagnostics.objectLine, std::move(text),
                           aboutObject && diagnostics.objectLine > 0});
}

}  // namespace

std::string Joined(std::initializer_list<std::string_view> pieces) {
  std::size_t size = 0;
  for (std::string_view piece : pieces) size += piece.size();
  std::string text;
  text.reserve(size);
  for (std::string_view piece : pieces) text.append(piece);
  return text;
}

std::string LegacyText(const Diagnostic& d) {
  const bool error = d.severity == Severity::kError;
  switch (d.form) {
    case MessageForm::kLowerCase:
      return Joined({error ? "   Error   (line " : "   Warning (line ", std::to_string(d.line), "): ", d.text, "\n"});
    case MessageForm::kCapitalised:
      return Joined({error ? "   Error   (Line " : "   Warning (Line ", std::to_string(d.line), "):  ", d.text, "\n"});
    case MessageForm::kExpression: return Joined({"Error: ", d.text, " on line ", std::to_string(d.line)});
    case MessageForm::kPlain: return Joined({d.text, "\n"});
    case MessageForm::kShouted: return Joined({"ERROR: ", d.text, "\n"});
  }
  return {};
}

Diagnostic FileError(std::string text) { return {Severity::kError, MessageForm::kPlain, 0, 0, 0, std::move(text)}; }

void Diagnostics::Warning(MessageForm form, std::initializer_list<std::string_view> text) {
  if (reporting) Report(*this, Severity::kWarning, form, Joined(text));
}

void Diagnostics::Error(MessageForm form, std::initializer_list<std::string_view> text) {
  if (reporting) Report(*this, Severity::kError, form, Joined(text));
}

void Diagnostics::ObjectWarning(MessageForm form, std::initializer_list<std::string_view> text) {
  if (reporting) Report(*this, Severity::kWarning, form, Joined(text), true);
}

void Diagnostics::ExpressionError(std::string_view text, std::string_view operand) {
  Report(*this, Severity::kError, MessageForm::kExpression, Joined({text, operand}));
}

}  // namespace folio
