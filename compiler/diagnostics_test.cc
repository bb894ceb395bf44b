// Tests of where the compiler's messages go: printed as they come, gathered in their GNU form, counted.
#include "compiler/diagnostics.h"

#include <gtest/gtest.h>

#include "compiler/compile_folio.h"

namespace folio {
namespace {

Diagnostic Made(int line, Severity severity, std::string text, int pass = 2) {
  return {severity, MessageForm::kLowerCase, line, line, 0, std::move(text), false, pass};
}

TEST(InSourceOrder, OnceEachByLineThenThoseWithoutOne) {
  const auto kW = Severity::kWarning;
  const auto kE = Severity::kError;
  const std::vector<Diagnostic> reported = {
      Made(0, kE, "maximum ID count 20480 exceeded"),
      Made(9, kE, "divide by 0", 0),
      Made(4, kW, "Required field W missing from object LIST", 0),  // the scanning pass
      Made(9, kE, "divide by 0"),
      Made(4, kW, "Required field W missing from object LIST"),  // its emitting pass
      Made(4, kW, "Required field H missing from object LIST"),
      Made(4, kE, "Required field W missing from object LIST"),  // another severity is another message
      Made(0, kE, "Can't open image database a.pdb."),
  };
  const std::vector<Diagnostic> expected = {
      Made(4, kW, "Required field W missing from object LIST", 0),
      Made(4, kW, "Required field H missing from object LIST"),
      Made(4, kE, "Required field W missing from object LIST"),
      Made(9, kE, "divide by 0", 0),
      Made(0, kE, "maximum ID count 20480 exceeded"),
      Made(0, kE, "Can't open image database a.pdb."),
  };
  EXPECT_EQ(InSourceOrder(reported), expected);
  EXPECT_EQ(GnuDiagnosticLine("doc.txt", expected[0]),
            "doc.txt:4: warning: Required field W missing from object LIST\n");
  EXPECT_EQ(GnuDiagnosticLine("a:b", expected[4]), "a:b: error: maximum ID count 20480 exceeded\n");
  Diagnostic moved = expected[3];
  moved.fileLine = 11;  // the editor's line is printed, the reader's orders
  EXPECT_EQ(GnuDiagnosticLine("doc.txt", moved), "doc.txt:11: error: divide by 0\n");
}

// One compilation's messages: printed among the progress lines as they come,
// or each once on the error console, in source order; counted either way.
TEST(DiagnosticSinks, LegacyAndGnuFormsOfOneCompilation) {
  const std::string source =
      "BOGUS\n"
      "LIST a\n X 1/0\n Y q\n COMPRESS\n"
      "LABEL b\n LINKS nosuch\n STYLE wibble\n TEXT \"open\n";
  const CompileSettings settings{"doc.txt", "out.pdb", "out", "missing.pdb"};
  StringConsole plain;
  CompileSource(source, settings, RunOptions{}, plain);
  const std::string& legacy = plain.Output();
  ASSERT_NE(legacy.find("Error: divide by 0 on line 3Error: unknown operand q on line 4"), std::string::npos);

  StringConsole printed;
  LegacyPrinter printer(printed);
  DiagnosticCount counted(printer);
  CompileSource(source, settings, RunOptions{}, printed, counted);
  EXPECT_EQ(printed.Output(), legacy);
  EXPECT_EQ(counted.Count(), 20u);  // some come in more than one pass

  StringConsole gnuOut, gnuErrors;
  GnuPrinter gnu("doc.txt", gnuOut, gnuErrors);
  CompileSource(source, settings, RunOptions{}, gnuOut, gnu);
  gnu.Finish();
  EXPECT_EQ(gnuOut.Output(),
            "Scanning for compressed records...\n"
            "\nAdding text resources...\n\n"
            "\nAdding objects...\n\n"
            "  1) Object Type LIST at (1,0,150,130)\n"  // record 0 is the pair table
            "  2) Object Type LABEL at (5,15,150,130)\n");
  EXPECT_EQ(gnuErrors.Output(),
            "doc.txt:1: warning: Unknown tag BOGUS found\n"
            "doc.txt:2: warning: Required field W missing from object LIST\n"  // at the object's own line
            "doc.txt:2: warning: Required field H missing from object LIST\n"
            "doc.txt:2: warning: Required field TEXT missing from object LIST\n"
            "doc.txt:3: error: divide by 0\n"
            "doc.txt:4: error: unknown operand q\n"
            "doc.txt:6: warning: Required field X missing from object LABEL\n"
            "doc.txt:6: warning: Required field Y missing from object LABEL\n"
            "doc.txt:7: warning: Field LINKS not supported by object LABEL\n"
            "doc.txt:7: error: Link ID nosuch not found\n"
            "doc.txt:8: warning: Unknown Style Tag wibble\n"
            "doc.txt:9: error: Missing end quote\n"
            "doc.txt: error: Can't open image database missing.pdb.\n");
}

// Two mistakes of one line that read alike are two messages; the same
// message made again by a later pass is one.
TEST(DiagnosticSinks, EachMistakeOfALineOnceWhateverThePasses) {
  StringConsole out, errors;
  GnuPrinter gnu("doc.txt", out, errors);
  CompileSource("LIST a\n X 1/0+1/0\n Y 1\n W 1\n H 1\n LINKS nope nope\n TEXT \"a\"\n", {"doc.txt", "o.pdb", "o", ""},
                RunOptions{.quietMode = true}, out, gnu);
  gnu.Finish();
  EXPECT_EQ(errors.Output(),
            "doc.txt:2: error: divide by 0\n"
            "doc.txt:2: error: divide by 0\n"
            "doc.txt:6: error: Link ID nope not found\n"
            "doc.txt:6: error: Link ID nope not found\n");
}

class Gathered : public DiagnosticSink {
 public:
  void Report(Diagnostic diagnostic) override { all.push_back(std::move(diagnostic)); }
  std::vector<Diagnostic> all;
};

// The reader takes a run of line ends as one (the two at the start end an
// empty first line); an editor counts each LF, CR LF or lone CR. A message
// carries both lines, and its object's.
TEST(DiagnosticSinks, EachMessageNamesTheEditorsLineAndItsObjectsLine) {
  StringConsole console;
  Gathered gathered;
  CompileSource("\n\nBOGUS\r\n\r\nLIST a\n\n\n X 1\r\r STYLE wibble\n", {"d.txt", "d.pdb", "d", ""},
                RunOptions{.quietMode = true}, console, gathered);
  const auto kW = Severity::kWarning;
  const auto kCap = MessageForm::kCapitalised;
  const auto kLow = MessageForm::kLowerCase;
  EXPECT_EQ(gathered.all, (std::vector<Diagnostic>{
                              {kW, kCap, 2, 3, 0, "Unknown tag BOGUS found", false, 2},
                              {kW, kCap, 5, 10, 3, "Unknown Style Tag wibble", false, 2},
                              // about the object: the editor's line is the object's
                              {kW, kLow, 5, 5, 3, "Required field Y missing from object LIST", true, 2},
                              {kW, kLow, 5, 5, 3, "Required field W missing from object LIST", true, 2},
                              {kW, kLow, 5, 5, 3, "Required field H missing from object LIST", true, 2},
                              {kW, kLow, 5, 5, 3, "Required field TEXT missing from object LIST", true, 2},
                          }));
}

// No message, nothing on the error console.
TEST(DiagnosticSinks, ACleanCompilationPrintsNoGnuLine) {
  StringConsole out, errors;
  GnuPrinter gnu("doc.txt", out, errors);
  CompileSource("LABEL a\n X 1\n Y 1\n TEXT \"a\"\n", {"doc.txt", "o.pdb", "o", ""}, RunOptions{}, out, gnu);
  gnu.Finish();
  EXPECT_EQ(errors.Output(), "");
  EXPECT_EQ(out.Output(),
            "Scanning for compressed records...\n\nAdding text resources...\n\n\nAdding objects...\n\n"
            "  0) Object Type LABEL at (1,1,150,130)\n");
}

// The legacy output ends a message at a line feed in a file name; what
// follows stands on the output as a line of its own.
TEST(DiagnosticSinks, ALineFeedInAFileNameEndsTheGnuMessage) {
  StringConsole out, errors;
  GnuPrinter gnu("doc.txt", out, errors);
  gnu.Report(FileError("Can't open image database a\nb.pdb."));
  gnu.Finish();
  EXPECT_EQ(out.Output(), "b.pdb.\n");
  EXPECT_EQ(errors.Output(), "doc.txt: error: Can't open image database a\n");
}

}  // namespace
}  // namespace folio
