// Tests of the message forms and of writing a line's messages.
#include "compiler/messages.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "compiler/diagnostics.h"

namespace folio {
namespace {

// Keeps every write apart: a message is one write, so that a console that
// holds writes (the objects pass's) keeps it whole.
class WritesConsole : public Console {
 public:
  // The view may point into a string that dies when the caller returns, as the message built in
  // WriteLineMessage does, so the text is copied. Each call adds one element, which lets a test
  // count the writes as well as read them.
  void Write(std::string_view text) override { writes.emplace_back(text); }
  bool ReadLine(std::string& answer) override {
    answer.clear();
    return false;
  }
  std::vector<std::string> writes;
};

TEST(Diagnostics, EveryFormOfALineMessage) {
  WritesConsole console;
  // Filled in the order of the members: line, printing, console. The console is held by reference
  // and must outlive the diagnostics.
  Diagnostics diagnostics{12, true, console};
  diagnostics.Warning(LineForm::kLowerCase, "Field %s not supported by object %s", "W", "GRAFFITI");
  // The 3 is the precision that %.*s takes from the arguments, so only FOO of FOOBAR is printed.
  diagnostics.Warning(LineForm::kCapitalised, "Unknown tag %.*s found", 3, "FOOBAR");
  diagnostics.Error(LineForm::kLowerCase, "Link ID %s not found", "x");
  // The number is read afresh at each write, so the messages from here on say 13.
  diagnostics.line = 13;
  diagnostics.Error(LineForm::kCapitalised, "Missing end quote");
  diagnostics.ExpressionError("divide by 0");
  EXPECT_EQ(console.writes, (std::vector<std::string>{
                                "   Warning (line 12): Field W not supported by object GRAFFITI\n",
                                "   Warning (Line 12):  Unknown tag FOO found\n",
                                "   Error   (line 12): Link ID x not found\n",
                                "   Error   (Line 13):  Missing end quote\n",
                                "Error: divide by 0 on line 13",
                            }));
}

// A pass that does not print the line's messages still prints the evaluator's.
TEST(Diagnostics, APassThatDoesNotPrintKeepsOnlyTheExpressionErrors) {
  WritesConsole console;
  Diagnostics diagnostics{7, false, console};
  diagnostics.Warning(LineForm::kLowerCase, "Required field %s missing from object %s", "H", "RECT");
  diagnostics.Error(LineForm::kCapitalised, "Text record size exceeded");
  diagnostics.ExpressionError("unknown operand q");
  EXPECT_EQ(console.writes, (std::vector<std::string>{"Error: unknown operand q on line 7"}));
}

TEST(Diagnostics, LongTextsAndLargeLineNumbers) {
  WritesConsole console;
  // The largest 32-bit int, ten digits long.
  Diagnostics diagnostics{2147483647, true, console};
  // A message this long must still arrive uncut and as a single write.
  const std::string id(100000, 'i');
  diagnostics.Error(LineForm::kLowerCase, "Text Resource ID '%s' not found", id.c_str());
  EXPECT_EQ(console.writes,
            (std::vector<std::string>{"   Error   (line 2147483647): Text Resource ID '" + id + "' not found\n"}));
}

// What the diagnostics write, the recogniser of printed messages reads back.
TEST(Diagnostics, WhatIsWrittenIsRecognised) {
  WritesConsole console;
  Diagnostics diagnostics{5, true, console};
  diagnostics.Warning(LineForm::kLowerCase, "a");
  diagnostics.Warning(LineForm::kCapitalised, "b");
  diagnostics.Error(LineForm::kLowerCase, "c");
  diagnostics.Error(LineForm::kCapitalised, "d");
  diagnostics.ExpressionError("divide by 0");
  // The flag is false for the two warnings and true for the errors, the evaluator's included. The
  // texts carry neither the blanks of the form nor the line feed.
  const Diagnostic expected[] = {
      {5, false, "a"}, {5, false, "b"}, {5, true, "c"}, {5, true, "d"}, {5, true, "divide by 0"}};
  // Fatal on a mismatch, because the loop indexes expected by the number of writes and would run
  // past its end.
  ASSERT_EQ(console.writes.size(), std::size(expected));
  for (std::size_t i = 0; i < console.writes.size(); ++i) {
    const PrintedPiece piece = NextPrintedPiece(console.writes[i], true);
    EXPECT_EQ(piece.kind, PrintedPiece::kDiagnostic) << console.writes[i];
    // The piece must span the whole write, line feed included: 23 characters for the first, 28 for
    // the last, which has none.
    EXPECT_EQ(piece.length, console.writes[i].size()) << console.writes[i];
    EXPECT_EQ(piece.diagnostic, expected[i]) << console.writes[i];
  }
}

}  // namespace
}  // namespace folio
