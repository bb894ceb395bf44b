// Tests of picking the compiler's messages out of what it prints, and of their GNU form.
#include "compiler/diagnostics.h"

#include <gtest/gtest.h>

#include "compiler/compile_folio.h"

namespace folio {
namespace {

// Checks that compiler messages are recognised in printed text and rewritten as GNU lines. The
// tests go from the parts to the whole: NextPrintedPiece cuts one piece off the front of a text,
// InSourceOrder orders the collected messages and drops repeats, GnuDiagnosticLine spells one out,
// and DiagnosticConsole handles a whole stream between BeginCompilation and EndCompilation. The
// larger console test feeds it what CompileSource really prints, so a change in the wording or
// order of those messages shows up here too.
constexpr auto kIncomplete = PrintedPiece::kIncomplete;
constexpr auto kDiagnostic = PrintedPiece::kDiagnostic;
constexpr auto kOther = PrintedPiece::kOther;

// Only the first piece of each text is asked for; whatever follows it in the text is there to show
// that the cut falls in the right place.
TEST(NextPrintedPiece, EveryFormAndWhereItEnds) {
  struct Case {
    std::string_view printed;
    bool final;
    PrintedPiece::Kind kind;
    // Bytes taken off the front, line feed included: the FOO warning has 44 characters, so 45. An
    // incomplete piece takes 0.
    std::size_t length;
    Diagnostic diagnostic;
  };
  const Case cases[] = {
      {"   Warning (Line 12):  Unknown tag FOO found\n  1)",
       false,
       kDiagnostic,
       45,
       {12, false, "Unknown tag FOO found"}},
      {"   Warning (line 5): Required field W missing from object LIST\n",
       false,
       kDiagnostic,
       63,
       {5, false, "Required field W missing from object LIST"}},
      {"   Error   (line 3): Link ID x not found\n", false, kDiagnostic, 41, {3, true, "Link ID x not found"}},
      {"   Error   (Line 8):  Missing end quote\n", false, kDiagnostic, 40, {8, true, "Missing end quote"}},
      // The expression errors end without a line feed, where their number ends.
      {"Error: divide by 0 on line 7  0) Text Resource\n", false, kDiagnostic, 28, {7, true, "divide by 0"}},
      {"Error: unknown operand q1 on line 40Error: divide", false, kDiagnostic, 36, {40, true, "unknown operand q1"}},
      {"Error: divide by 0 on line 7", false, kIncomplete, 0, {}},  // more digits may follow
      {"Error: divide by 0 on line 7", true, kDiagnostic, 28, {7, true, "divide by 0"}},
      {"Error: unknown operand q1", false, kIncomplete, 0, {}},
      // Messages without a line.
      {"ERROR: maximum ID count 20480 exceeded\n",
       false,
       kDiagnostic,
       39,
       {0, true, "maximum ID count 20480 exceeded"}},
      {"Can't create record out.pdb.\n", false, kDiagnostic, 29, {0, true, "Can't create record out.pdb."}},
      {"Can't read text file a b.txt.\n", false, kDiagnostic, 30, {0, true, "Can't read text file a b.txt."}},
      // Lines that are no messages, and beginnings that may still become one.
      {"Adding image database (3 records)Can't create database x.pdb.\n", false, kOther, 33, {}},
      {"  0) Text Resource\n   Warning", false, kOther, 19, {}},
      {"\nAdding objects...\n\n", false, kOther, 1, {}},
      {"Error: something else\n", false, kOther, 22, {}},
      {"   Warning (Line x): y\n", false, kOther, 23, {}},
      {"   Warn", false, kIncomplete, 0, {}},
      {"   Warn", true, kOther, 7, {}},
      {"Scanning", false, kIncomplete, 0, {}},
      {"Scanning", true, kOther, 8, {}},
  };
  for (const Case& c : cases) {
    const PrintedPiece piece = NextPrintedPiece(c.printed, c.final);
    EXPECT_EQ(piece.kind, c.kind) << c.printed;
    EXPECT_EQ(piece.length, c.length) << c.printed;
    // Compared for every kind, so a piece that is no message must carry an empty Diagnostic.
    EXPECT_EQ(piece.diagnostic, c.diagnostic) << c.printed;
  }
}

TEST(InSourceOrder, OnceEachByLineThenThoseWithoutOne) {
  const std::vector<Diagnostic> printed = {
      {0, true, "maximum ID count 20480 exceeded"},
      {9, true, "divide by 0"},
      {4, false, "Required field W missing from object LIST"},  // the scanning pass
      {9, true, "divide by 0"},
      {4, false, "Required field W missing from object LIST"},  // its emitting pass
      {4, false, "Required field H missing from object LIST"},
      {4, true, "Required field W missing from object LIST"},  // another severity is another message
      {0, true, "Can't open image database a.pdb."},
  };
  const std::vector<Diagnostic> expected = {
      {4, false, "Required field W missing from object LIST"},
      {4, false, "Required field H missing from object LIST"},
      {4, true, "Required field W missing from object LIST"},
      {9, true, "divide by 0"},
      {0, true, "maximum ID count 20480 exceeded"},
      {0, true, "Can't open image database a.pdb."},
  };
  EXPECT_EQ(InSourceOrder(printed), expected);
  EXPECT_EQ(GnuDiagnosticLine("doc.txt", expected[0]),
            "doc.txt:4: warning: Required field W missing from object LIST\n");
  // Without a line the number and its colon are left out; a colon in the file name is passed
  // through as it is.
  EXPECT_EQ(GnuDiagnosticLine("a:b", expected[4]), "a:b: error: maximum ID count 20480 exceeded\n");
}

// What a compilation prints reaches the console in pieces of any size; the
// messages are told apart all the same.
TEST(DiagnosticConsole, SameResultForAnySplitOfThePrintedText) {
  // Nine lines, nearly each with its own mistake. COMPRESS is there so that a scanning pass and a
  // pair table come into play, and the quote left open ends the source.
  const std::string source =
      "BOGUS\n"
      "LIST a\n X 1/0\n Y q\n COMPRESS\n"
      "LABEL b\n LINKS nosuch\n STYLE wibble\n TEXT \"open\n";
  StringConsole compiled;
  CompileSource(source, {"doc.txt", "out.pdb", "out", "missing.pdb"}, RunOptions{}, compiled);
  const std::string& legacy = compiled.Output();
  // The hardest place to cut: two expression errors with nothing between them. If the compiler
  // stopped printing them so, the splits below would prove much less, hence the assertion.
  ASSERT_NE(legacy.find("Error: divide by 0 on line 3Error: unknown operand q on line 4"), std::string::npos);

  std::string gnuOut, gnuErrors;
  // The whole text comes first because its GNU result is the reference for the pieces of 1 and 7
  // bytes.
  for (std::size_t chunk : {legacy.size(), std::size_t{1}, std::size_t{7}}) {
    StringConsole out, errors;
    DiagnosticConsole checked(out, errors, DiagnosticStyle::kLegacy);
    checked.Write("before\n");
    checked.BeginCompilation("doc.txt");
    for (std::size_t i = 0; i < legacy.size(); i += chunk) checked.Write(std::string_view(legacy).substr(i, chunk));
    checked.EndCompilation();
    // In the legacy style every byte passes through unchanged, including what was written before
    // BeginCompilation, and the error console stays empty.
    EXPECT_EQ(out.Output(), "before\n" + legacy) << chunk;
    EXPECT_EQ(errors.Output(), "") << chunk;
    EXPECT_TRUE(checked.AnyDiagnostic());

    StringConsole gnu, gnuErrorConsole;
    DiagnosticConsole moved(gnu, gnuErrorConsole, DiagnosticStyle::kGnu);
    moved.BeginCompilation("doc.txt");
    for (std::size_t i = 0; i < legacy.size(); i += chunk) moved.Write(std::string_view(legacy).substr(i, chunk));
    moved.EndCompilation();
    if (chunk == legacy.size()) {
      gnuOut = gnu.Output();
      gnuErrors = gnuErrorConsole.Output();
    }
    EXPECT_EQ(gnu.Output(), gnuOut) << chunk;
    EXPECT_EQ(gnuErrorConsole.Output(), gnuErrors) << chunk;
  }
  // The splits are only compared with each other above; this pins the text itself. LIST has x 1
  // because dividing by 0 leaves the 1 of "1/0" standing, and y 0 because an unknown operand
  // counts as 0.
  EXPECT_EQ(gnuOut,
            "Scanning for compressed records...\n"
            "\nAdding text resources...\n\n"
            "\nAdding objects...\n\n"
            "  1) Object Type LIST at (1,0,150,130)\n"  // record 0 is the pair table
            "  2) Object Type LABEL at (5,15,150,130)\n");
  EXPECT_EQ(gnuErrors,
            "doc.txt:1: warning: Unknown tag BOGUS found\n"
            "doc.txt:3: error: divide by 0\n"
            "doc.txt:4: error: unknown operand q\n"
            "doc.txt:6: warning: Required field W missing from object LIST\n"
            "doc.txt:6: warning: Required field H missing from object LIST\n"
            "doc.txt:6: warning: Required field TEXT missing from object LIST\n"
            "doc.txt:7: warning: Field LINKS not supported by object LABEL\n"
            "doc.txt:7: error: Link ID nosuch not found\n"
            "doc.txt:8: warning: Unknown Style Tag wibble\n"
            "doc.txt:9: error: Missing end quote\n"
            "doc.txt:9: warning: Required field X missing from object LABEL\n"
            "doc.txt:9: warning: Required field Y missing from object LABEL\n"
            "doc.txt: error: Can't open image database missing.pdb.\n");
}

// The last text has no line feed, yet all of it must have reached the output by EndCompilation.
TEST(DiagnosticConsole, NothingPrintedIsNoDiagnostic) {
  StringConsole out, errors;
  DiagnosticConsole checked(out, errors, DiagnosticStyle::kGnu);
  checked.BeginCompilation("doc.txt");
  checked.Write("Scanning for compressed records...\n  0) Text Resource\nAdding image database (3 records)");
  checked.EndCompilation();
  EXPECT_FALSE(checked.AnyDiagnostic());
  EXPECT_EQ(out.Output(), "Scanning for compressed records...\n  0) Text Resource\nAdding image database (3 records)");
  EXPECT_EQ(errors.Output(), "");
}

}  // namespace
}  // namespace folio
