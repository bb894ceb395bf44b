// Tests of making the messages about a line, and of their legacy text.
#include "compiler/messages.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace folio {
namespace {

class Gathered : public DiagnosticSink {
 public:
  void Report(Diagnostic diagnostic) override { all.push_back(std::move(diagnostic)); }
  std::vector<std::string> Legacy() const {
    std::vector<std::string> texts;
    for (const Diagnostic& d : all) texts.push_back(LegacyText(d));
    return texts;
  }
  std::vector<Diagnostic> all;
};

TEST(Diagnostics, EveryFormOfAMessage) {
  Gathered sink;
  Diagnostics diagnostics{12, true, sink, 10};
  diagnostics.Warning(MessageForm::kLowerCase, {"Field ", "W", " not supported by object ", "GRAFFITI"});
  diagnostics.Warning(MessageForm::kCapitalised, {"Unknown tag ", "FOO", " found"});
  diagnostics.Error(MessageForm::kLowerCase, {"Link ID x not found"});
  diagnostics.line = 13;
  diagnostics.Error(MessageForm::kCapitalised, {"Missing end quote"});
  diagnostics.ExpressionError("divide by 0");
  diagnostics.ExpressionError("unknown operand ", "q1");
  sink.Report(FileError("Can't create record out.pdb."));
  sink.Report({Severity::kError, MessageForm::kShouted, 0, 0, 0, "maximum ID count 20480 exceeded"});
  EXPECT_EQ(sink.Legacy(), (std::vector<std::string>{
                               "   Warning (line 12): Field W not supported by object GRAFFITI\n",
                               "   Warning (Line 12):  Unknown tag FOO found\n",
                               "   Error   (line 12): Link ID x not found\n",
                               "   Error   (Line 13):  Missing end quote\n",
                               "Error: divide by 0 on line 13",
                               "Error: unknown operand q1 on line 13",
                               "Can't create record out.pdb.\n",
                               "ERROR: maximum ID count 20480 exceeded\n",
                           }));
  // The value keeps what the text names apart; the editor's line is the compilation's to give.
  EXPECT_EQ(sink.all[0], (Diagnostic{Severity::kWarning, MessageForm::kLowerCase, 12, 0, 10,
                                     "Field W not supported by object GRAFFITI"}));
  EXPECT_EQ(sink.all[5], (Diagnostic{Severity::kError, MessageForm::kExpression, 13, 0, 10, "unknown operand q1"}));
  EXPECT_EQ(sink.all[6], (Diagnostic{Severity::kError, MessageForm::kPlain, 0, 0, 0, "Can't create record out.pdb."}));
}

// A pass that does not print the line's messages still reports the evaluator's.
TEST(Diagnostics, APassThatDoesNotPrintKeepsOnlyTheExpressionErrors) {
  Gathered sink;
  Diagnostics diagnostics{7, false, sink};
  diagnostics.Warning(MessageForm::kLowerCase, {"Required field H missing from object RECT"});
  diagnostics.Error(MessageForm::kCapitalised, {"Text record size exceeded"});
  diagnostics.ExpressionError("unknown operand ", "q");
  EXPECT_EQ(sink.Legacy(), (std::vector<std::string>{"Error: unknown operand q on line 7"}));
}

TEST(Diagnostics, LongTextsAndLargeLineNumbers) {
  Gathered sink;
  Diagnostics diagnostics{2147483647, true, sink};
  const std::string id(100000, 'i');
  diagnostics.Error(MessageForm::kLowerCase, {"Text Resource ID '", id, "' not found"});
  EXPECT_EQ(sink.Legacy(),
            (std::vector<std::string>{"   Error   (line 2147483647): Text Resource ID '" + id + "' not found\n"}));
}

}  // namespace
}  // namespace folio
