// The forms of the compiler's messages about source lines, and what writes them for the line being read.
#pragma once

#include <string_view>

#include "folio/console.h"

namespace folio {

enum class Severity { kWarning, kError };

// A message about a source line comes in one of two forms, fixed for each
// message: "   Warning (line 12): TEXT" or "   Warning (Line 12):  TEXT".
enum class LineForm { kLowerCase, kCapitalised };

// What comes before the line number: "   Warning (line " and its three kin.
std::string_view LinePrefix(Severity severity, LineForm form);
// What comes after the number; the blanks of the form follow.
constexpr std::string_view kLineSuffix = "):";
std::string_view LineBlanks(LineForm form);

// The expression evaluator's errors: "Error: TEXT on line 12", without a line feed.
constexpr std::string_view kExpressionPrefix = "Error: ";
constexpr std::string_view kOnLine = " on line ";

// The messages about the source line being read: its number, whether this
// pass prints them, and where they go.
struct Diagnostics {
  int line = 0;  // counted on by whatever reads further lines
  bool printing = false;
  Console& console;

  // "   Warning (line 12): TEXT\n", when this pass prints.
  void Warning(LineForm form, const char* format, ...) __attribute__((format(printf, 3, 4)));
  // "   Error   (line 12): TEXT\n", when this pass prints.
  void Error(LineForm form, const char* format, ...) __attribute__((format(printf, 3, 4)));
  // "Error: TEXT on line 12" (the operand, if any, right after the text),
  // without a line feed: printed in every pass that reads the line, whether
  // it prints the line's other messages or not.
  void ExpressionError(std::string_view text, std::string_view operand = {});
};

}  // namespace folio
