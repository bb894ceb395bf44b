// The compiler's warnings and errors as values, their legacy text, and what makes them for the line being read.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace folio {

enum class Severity { kWarning, kError };

// How the legacy output writes a message; fixed for each message.
enum class MessageForm {
  kLowerCase,    // "   Warning (line 12): TEXT\n"
  kCapitalised,  // "   Warning (Line 12):  TEXT\n"
  kExpression,   // "Error: TEXT on line 12", with no line feed: the evaluator's
  kPlain,        // "TEXT\n": the failures to read or write a file ("Can't ...")
  kShouted,      // "ERROR: TEXT\n": the ID limit
};

// One warning or error, made where the compiler decides it.
struct Diagnostic {
  Severity severity = Severity::kWarning;
  MessageForm form = MessageForm::kLowerCase;
  int line = 0;        // the line the legacy text names, counted as the reader counts lines; 0: none
  int fileLine = 0;    // the same line as an editor counts lines (empty lines included); 0: none
  int objectLine = 0;  // the opening line of the object it belongs to; 0: none
  std::string text;    // without the prefix, the blanks and the line end of its form
  // The message is about its object as a whole: an editor is shown the
  // object's line, while the legacy text names the line it was made at.
  bool aboutObject = false;
  int pass = 0;  // the pass that reported it: a pass that reads a line again may repeat its messages

  bool operator==(const Diagnostic&) const = default;
};

// Where the compiler hands its diagnostics, in the order it makes them.
class DiagnosticSink {
 public:
  virtual ~DiagnosticSink() = default;
  virtual void Report(Diagnostic diagnostic) = 0;
};

// The message as the legacy output prints it.
std::string LegacyText(const Diagnostic& diagnostic);

// A message that names no line: "Can't ..." or "ERROR: ...".
Diagnostic FileError(std::string text);

// The pieces one after another, with no length limit.
std::string Joined(std::initializer_list<std::string_view> pieces);

// Makes the messages about the source line being read: its number, whether
// this pass reports them, the object they belong to and where they go.
struct Diagnostics {
  int line = 0;  // counted on by whatever reads further lines
  bool reporting = false;
  DiagnosticSink& sink;
  int objectLine = 0;

  // A warning or error about the line, in that form, when this pass reports
  // them; the text is its pieces one after another.
  void Warning(MessageForm form, std::initializer_list<std::string_view> text);
  void Error(MessageForm form, std::initializer_list<std::string_view> text);
  // A warning about the object as a whole, made at the line being read.
  void ObjectWarning(MessageForm form, std::initializer_list<std::string_view> text);
  // "Error: TEXT on line 12" (the operand, if any, right after the text):
  // reported in every pass that reads the line, whether it reports the
  // line's other messages or not.
  void ExpressionError(std::string_view text, std::string_view operand = {});
};

}  // namespace folio
