// Tests of the compilation engine in process: passes, messages and record order.
#include "compiler/compile_folio.h"

#include <gtest/gtest.h>

#include "compiler/pair_compression.h"
#include "folio/format.h"
#include "folio/object_record.h"
#include "folio/pair_codec.h"
#include "folio/vocabulary.h"

namespace folio {
namespace {

struct Printed {
  Database database;
  std::string output;
};

Printed Compile(std::string_view source, bool quiet = true) {
  StringConsole console;
  CompileSettings settings{"src.txt", "out.pdb", "Test", ""};
  RunOptions options;
  options.quietMode = quiet;
  Database db = CompileSource(source, settings, options, console).database;
  return {std::move(db), console.Output()};
}

std::string Tag(ByteSpan record) { return std::string(record.begin(), record.begin() + 4); }

ObjectRecord Header(ByteSpan record) {
  ByteReader in{record};
  in.Seek(4);
  return ReadObjectHeader(in);
}

// The strings of a plain record, taken through its section lengths.
std::vector<std::string> Strings(ByteSpan record) {
  ByteReader in{record};
  in.Seek(4);
  in.Seek(8 + GetBE32(in));  // past the header section
  in.Seek(in.pos + 4);
  std::uint32_t toffLength = GetBE32(in);
  in.Seek(in.pos + toffLength + 4);
  std::uint32_t tdatLength = GetBE32(in);
  std::string data(record.begin() + static_cast<std::ptrdiff_t>(in.pos), record.end());
  EXPECT_EQ(data.size(), tdatLength);
  std::vector<std::string> strings;
  for (std::size_t i = 0; i < toffLength / 2; ++i) {
    std::size_t nul = data.find('\0');
    strings.push_back(data.substr(0, nul));
    data.erase(0, nul + 1);
  }
  return strings;
}

using Texts = std::vector<std::string>;

TEST(Engine, SourceWithoutObjectsGivesTheEmptyDatabase) {
  Printed c = Compile("# nothing here\n\n", false);
  EXPECT_EQ(c.database.RecordCount(), 0u);
  EXPECT_EQ(c.database.Image().size(), 80u);
  EXPECT_EQ(c.output,
            "Scanning for compressed records...\n"
            "\nAdding text resources...\n\n"
            "\nAdding objects...\n\n");
}

TEST(Engine, TextResourcesComeFirstAndIdsResolveToFinalPlaces) {
  Printed c = Compile(
      "LABEL first\n X 1\n Y 2\n TEXT \"to @b and @obj\"\n"
      "TRES a\n TEXT \"A\"\n"
      "TRES\n TEXT \"unnamed\"\n"
      "TRES b\n TEXT \"B\"\n"
      "LIST obj\n X 1\n Y 1\n W 1\n H 1\n TEXT @A\n LINKS first obj b nosuch\n",
      false);
  ASSERT_EQ(c.database.RecordCount(), 5u);
  EXPECT_EQ(Tag(c.database.Record(0)), "TRES");
  EXPECT_EQ(Strings(c.database.Record(0)), Texts{"A"});
  EXPECT_EQ(Strings(c.database.Record(1)), Texts{"unnamed"});
  EXPECT_EQ(Strings(c.database.Record(3)), Texts{"to @00002@ and @00004@"});
  EXPECT_EQ(Strings(c.database.Record(4)), Texts{"!@0"});
  ObjectRecord list = Header(c.database.Record(4));
  EXPECT_EQ(list.linkCount, 3);
  EXPECT_EQ(list.links[0], 3);
  EXPECT_EQ(list.links[1], 4);
  EXPECT_EQ(list.links[2], 2);
  EXPECT_EQ(list.idFlag, 0);
  EXPECT_EQ(c.output,
            "Scanning for compressed records...\n"
            "\nAdding text resources...\n\n"
            "  0) Text Resource\n"
            "  1) Text Resource\n"
            "  2) Text Resource\n"
            "\nAdding objects...\n\n"
            "  3) Object Type LABEL at (1,2,150,130)\n"
            "   Error   (line 17): Link ID nosuch not found\n"
            "  4) Object Type LIST at (1,1,1,1)\n");
}

// IDs are taken whole: two that share their first 31 characters, or more,
// are told apart by the rest.
TEST(Engine, IdsOfAnyLengthAreTakenWhole) {
  const std::string stem(40, 'i');
  Printed c = Compile("TRES " + stem + "a\n TEXT \"A\"\nTRES " + stem + "b\n TEXT \"B\"\n" +
                      "LIST\n X 1\n Y 1\n W 1\n H 1\n TEXT \"@" + stem + "b\"\n LINKS " + stem + "b " + stem + "a " +
                      stem + "\n");
  ASSERT_EQ(c.database.RecordCount(), 3u);
  EXPECT_EQ(Strings(c.database.Record(2)), Texts{"@00001@"});
  ObjectRecord list = Header(c.database.Record(2));
  EXPECT_EQ(list.linkCount, 2);
  EXPECT_EQ(list.links[0], 1);
  EXPECT_EQ(list.links[1], 0);
  EXPECT_EQ(c.output, "   Error   (line 11): Link ID " + stem + " not found\n");
}

// A database holds at most 65,535 records: an object past them is reported
// and has no record.
TEST(Engine, ObjectsPastTheLastRecordAreReported) {
  std::string source;
  for (int n = 0; n < 65536; ++n) source += "TRES\n TEXT \"x\"\n";
  Printed c = Compile(source);
  EXPECT_EQ(c.database.RecordCount(), 65535u);
  EXPECT_EQ(c.output, "Can't create record out.pdb.\n");
}

TEST(Engine, DiagnosticsArePrintedOnceInTheEmittingPass) {
  Printed c = Compile(
      "X 5\n"
      "TRES t\n BOGUS 1\n STYLE INVERTED\n TEXT \"x\"\n"
      "GRAFFITI g\n X 1\n Y 1\n W 9\n STYLE nosuch\n"
      "  # an indented comment\n"
      "   ; another\n"
      "RECT\n X 1\n Y 1\n W 1\n X prev\n"
      "$$unused4$$\n X 3\n");
  EXPECT_EQ(c.output,
            "Error: unknown operand prev on line 17"
            "   Warning (Line 3):  Unknown tag BOGUS found\n"
            "   Warning (line 4): Field STYLE not supported by object TRES\n"
            "   Warning (Line 4):  Style Tag INVERTED not supported by object TRES\n"
            "Error: unknown operand prev on line 17"
            "   Warning (Line 1):  Unknown tag X found\n"
            "   Warning (line 9): Field W not supported by object GRAFFITI\n"
            "   Warning (line 10): Field STYLE not supported by object GRAFFITI\n"
            "   Warning (Line 10):  Unknown Style Tag nosuch\n"
            "Error: unknown operand prev on line 17"
            "   Warning (line 18): Required field H missing from object RECT\n"
            "   Warning (line 19): Field X not supported by object $$UNUSED4$$\n");
  // "BOGUS" in a text resource is an unknown tag of the text-resource pass.
  EXPECT_EQ(Compile("TRES t\n BOGUS 1\n").output,
            "   Warning (Line 2):  Unknown tag BOGUS found\n"
            "   Warning (line 2): Required field TEXT missing from object TRES\n");
}

TEST(Engine, PassOutputKeepsItsOrderHoweverMuchTheObjectsPassPrints) {
  // Each X line prints the evaluator's message in every pass; with enough of
  // them the objects pass prints more than is held while the text-resource
  // pass is read.
  for (int lines : {3, 120000}) {
    std::string source = "LIST\n Y 1\n W 1\n H 1\n TEXT \"a\"\n";
    std::string everyPass;
    for (int i = 0; i < lines; ++i) {
      source += " X q\n";
      everyPass += "Error: unknown operand q on line " + std::to_string(6 + i);
    }
    source += "TRES t\n TEXT @nosuch\n";
    Printed c = Compile(source, false);
    EXPECT_EQ(c.output, "Scanning for compressed records...\n" + everyPass + "\nAdding text resources...\n\n" +
                            everyPass + "   Error   (line " + std::to_string(lines + 7) +
                            "): Text Resource ID 'nosuch' not found\n  0) Text Resource\n" + "\nAdding objects...\n\n" +
                            everyPass + "  1) Object Type LIST at (0,1,1,1)\n")
        << lines;
    EXPECT_EQ(c.database.RecordCount(), 2u);
  }
}

TEST(Engine, RequiredFieldsAreSilencedByAnEmptyPageSet) {
  EXPECT_EQ(Compile("LIST\n X 1\n Y 1\n W 1\n H 1\n PAGES 0\n").output, "");
  EXPECT_EQ(Compile("PASSWORD\n KEY\n").output, "   Error   (Line 2):  Invalid passkey specified\n");
}

TEST(Engine, PreviousRecordOperandsReadTheObjectBefore) {
  Printed c = Compile(
      "LABEL\n X prevx+1\n Y prevbh\n TEXT \"a\"\n"
      "LABEL\n X prevx+1\n Y prevy*2\n TEXT \"b\"\n");
  EXPECT_EQ(Header(c.database.Record(0)).x, 6);
  EXPECT_EQ(Header(c.database.Record(0)).y, 10);
  EXPECT_EQ(Header(c.database.Record(1)).x, 7);
  EXPECT_EQ(Header(c.database.Record(1)).y, 20);
}

// Each pass steps over the objects the other writes; what they leave for the
// prev operands of the next object is still read: the label's X in the
// text-resource pass, the text resource's in the objects pass.
TEST(Engine, PreviousRecordOperandsReadAnObjectOfTheOtherPass) {
  Printed c = Compile(
      "LABEL\n X 0\n Y 1\n TEXT \"a\"\n"
      "TRES t\n X 100/prevx\n TEXT \"t\"\n"
      "LABEL\n X prevx+1\n Y 1\n TEXT \"b\"\n");
  ASSERT_EQ(c.database.RecordCount(), 3u);
  EXPECT_EQ(Header(c.database.Record(2)).x, 101);
  EXPECT_EQ(c.output,
            "Error: divide by 0 on line 6"
            "   Warning (line 6): Field X not supported by object TRES\n"
            "Error: divide by 0 on line 6"
            "Error: divide by 0 on line 6");
}

// Resolved, the references make the text too long for its second piece, so
// the body ends there and the line joined to it begins an object of its own,
// which the scanning pass never saw: both passes after it read it so.
TEST(Engine, ABodyThatEndsEarlierOnceReferencesResolveEndsThereInBothPasses) {
  std::string references;
  for (int i = 0; i < 5000; ++i) references += "@a";
  Printed c = Compile("TRES a\n TEXT \"x\"\nTRES c\n TEXT \"" + references +
                      "\"\n  \"y\" \\\nLABEL\n X 9\n Y 1\n TEXT \"l\"\n");
  ASSERT_EQ(c.database.RecordCount(), 3u);
  EXPECT_EQ(Header(c.database.Record(2)).kind, FindKind("LABEL"));
  EXPECT_EQ(Header(c.database.Record(2)).x, 9);
  EXPECT_EQ(c.output,
            "   Error   (Line 4):  Text record size exceeded\n"
            "   Error   (Line 5):  Text record size exceeded\n");
}

// An object of the objects pass with a long body is read in full in the
// text-resource pass, which keeps what it prints and its record for the
// objects pass; past a limit of what is kept, the objects pass reads it
// itself. Either way it prints in its own pass, once, in its place.
TEST(Engine, LongObjectsPrintInTheirOwnPassHoweverMuchTheyPrint) {
  for (int lines : {1, 120000}) {
    std::string source = "LABEL s\n X 1\n Y 1\n TEXT \"s\"\n BOGUS\nLABEL a\n X prevx+1\n Y 1\n TEXT \"" +
                         std::string(6000, 'x') + "\"\n";
    std::string warnings;
    for (int i = 0; i < lines; ++i) {
      source += " BOGUS\n";
      warnings += "   Warning (Line " + std::to_string(10 + i) + "):  Unknown tag BOGUS found\n";
    }
    Printed c = Compile(source, false);
    EXPECT_EQ(c.output,
              "Scanning for compressed records...\n\nAdding text resources...\n\n\nAdding objects...\n\n"
              "   Warning (Line 5):  Unknown tag BOGUS found\n  0) Object Type LABEL at (1,1,150,130)\n" +
                  warnings + "  1) Object Type LABEL at (2,1,150,130)\n")
        << lines;
    ASSERT_EQ(c.database.RecordCount(), 2u);
    EXPECT_EQ(Strings(c.database.Record(1)), Texts{std::string(6000, 'x')});
  }
}

TEST(Engine, IdListLimit) {
  std::string source;
  for (int i = 0; i <= 20480; ++i) source += "TRES t" + std::to_string(i) + "\n";
  source += "LABEL\n X 1\n Y 1\n TEXT @t20479\n TEXT @t20480\n";
  Printed c = Compile(source);
  std::string limit = "ERROR: maximum ID count 20480 exceeded\n";
  ASSERT_EQ(c.output.substr(0, limit.size()), limit);
  EXPECT_EQ(c.output.find("t20479"), std::string::npos);
  EXPECT_NE(c.output.find("   Error   (line 20486): Text Resource ID 't20480' not found\n"), std::string::npos);
  EXPECT_EQ(Strings(c.database.Record(20481)), (Texts{"!@20479", ""}));
}

TEST(Engine, DatabaseFullAtItsRecordLimit) {
  // Two records fit: the pair table and the compressed label; the plain one
  // and the second compressed one draw the message, in the emitting passes.
  StringConsole console;
  CompileSettings settings{"src.txt", "out.pdb", "Test", ""};
  settings.recordLimit = 2;
  const RunOptions options{.quietMode = true};
  const Database db = CompileSource(
                          "LABEL a\n X 1\n Y 1\n TEXT \"a\"\n COMPRESS\nLABEL b\n X 1\n Y 1\n TEXT \"b\"\n"
                          "LABEL c\n X 1\n Y 1\n TEXT \"c\"\n COMPRESS\n",
                          settings, options, console)
                          .database;
  ASSERT_EQ(db.RecordCount(), 2u);
  EXPECT_EQ(Tag(db.Record(0)), "CTAB");
  EXPECT_EQ(Tag(db.Record(1)), "CREC");
  EXPECT_EQ(console.Output(), "Can't create record out.pdb.\nCan't create record out.pdb.\n");
}

// Each pass prints the messages of the objects it writes: the text
// resource's before the label's.
TEST(Engine, ResourceReferenceMessagesComeInPassOrder) {
  Printed c = Compile("LABEL\n X 1\n Y 1\n TEXT @nosuch\nTRES r\n TEXT @Nosuch2\n");
  EXPECT_EQ(c.output,
            "   Error   (line 6): Text Resource ID 'Nosuch2' not found\n"
            "   Error   (line 4): Text Resource ID 'nosuch' not found\n");
  EXPECT_EQ(Strings(c.database.Record(1)), Texts{""});
}

// A piece that does not fit ends the body, so its continuation line is read as a statement.
TEST(Engine, TheLineAfterAPieceThatDoesNotFitIsAStatement) {
  const std::string big(31000, 'x');
  Printed c = Compile("LABEL\n X 1\n Y 1\n TEXT \"" + big + "\"\n TEXT \"" + std::string(1000, 'y') + "\"\n  \"z\"\n");
  EXPECT_EQ(c.output,
            "   Error   (Line 5):  Text record size exceeded\n"
            "   Warning (Line 6):  Unknown tag \"z\" found\n");
  EXPECT_EQ(Strings(c.database.Record(0)), Texts{big});
}

// References grow a text once the IDs are known, so a piece that fitted in
// the scanning pass may not fit in the passes after it: there the line
// after it is a statement, though the scanning pass read it as part of the body.
TEST(Engine, ABodyCutShortByItsReferencesEndsWhereThePassCutsIt) {
  std::string references;
  for (int i = 0; i < 1000; ++i) references += "@r ";  // 3,000 bytes, 8,000 once resolved
  Printed c = Compile("TRES r\n TEXT \"t\"\nLABEL\n X 1\n Y 1\n TEXT \"" + references + "\"\n  \"" +
                      std::string(25000, 'y') + "\"\n  \"z\"\n X 2\n");
  EXPECT_EQ(c.output,
            "   Error   (Line 7):  Text record size exceeded\n"
            "   Warning (Line 8):  Unknown tag \"z\" found\n");
  EXPECT_EQ(Header(c.database.Record(1)).x, 2);
}

// The passes after the scanning pass take its statements from its record of
// them while the record lasts, and read the source on from where it ends,
// past 524,288 statements. Lines of 65,535 bytes or more, and more than 255
// lines between two statements, are kept in the record too.
TEST(Engine, StatementsPastTheRecordAreReadFromTheSource) {
  std::string many;
  for (int i = 0; i < 700; ++i) {
    many += "WINDOW\n W 0\n";
    for (int k = 0; k < 1000; ++k) many += " W w+1\n";  // a line read twice or not at all would show
    many += " X " + std::to_string(i) + "\n Y 1\n H 1\n TEXT \"t" + std::to_string(i) + "\"\n  \"u\"\n";
  }
  Printed c = Compile(many);
  EXPECT_EQ(c.output, "");
  ASSERT_EQ(c.database.RecordCount(), 700u);
  for (std::size_t i = 0; i < 700; ++i) {
    ASSERT_EQ(Header(c.database.Record(i)).x, static_cast<int>(i));
    ASSERT_EQ(Header(c.database.Record(i)).w, 1000);
    ASSERT_EQ(Strings(c.database.Record(i)), Texts{"t" + std::to_string(i) + "\ru"});
  }

  std::string blanks;
  for (int i = 0; i < 70000; ++i) blanks += " \n";
  c = Compile("LABEL\n X 1\n Y 1\n TEXT \"a\"\n" + blanks + "LABEL\n X 2\n Y 1\n BOGUS\n TEXT \"b\"\n");
  EXPECT_EQ(c.output, "   Warning (Line 70008):  Unknown tag BOGUS found\n");
  ASSERT_EQ(c.database.RecordCount(), 2u);
  EXPECT_EQ(Strings(c.database.Record(1)), Texts{"b"});

  std::string sum = " X 1";
  for (int i = 0; i < 33000; ++i) sum += "+0";  // the +1 after it lies past byte 65,535 of its line
  c = Compile("LABEL\n" + sum + "\n Y 1\n TEXT \"a\"\n BOGUS\n" + blanks.substr(0, 2 * 300) + "LABEL\n" + sum +
              "+1\n Y 2\n TEXT \"b\"\n  \"c\"\n BOGUS\n");
  EXPECT_EQ(c.output,
            "   Warning (Line 5):  Unknown tag BOGUS found\n"
            "   Warning (Line 311):  Unknown tag BOGUS found\n");
  ASSERT_EQ(c.database.RecordCount(), 2u);
  EXPECT_EQ(Header(c.database.Record(0)).x, 1);
  EXPECT_EQ(Header(c.database.Record(1)).x, 2);
  EXPECT_EQ(Header(c.database.Record(1)).y, 2);
  EXPECT_EQ(Strings(c.database.Record(1)), Texts{"b\rc"});
}

// The scanning pass reads only what it needs of an object until the object
// turns out to be compressed; the pair table must still come from every
// field of every compressed object. The expected table is counted over the
// plain records the same source gives without its COMPRESS lines: with no
// reference and no ID, whose bytes the scanning pass leaves unresolved.
TEST(Engine, PairTableCountsEveryFieldOfTheCompressedObjects) {
  const std::string big(31000, 'x');
  struct Case {
    std::string name;
    std::string source;                   // "@C" stands for a COMPRESS line
    std::vector<std::size_t> compressed;  // the records of the compressed objects
  };
  const Case cases[] = {
      {"every kind of field",
       "LIST\n X 1\n Y 2\n W 3\n H 4\n TABS 5 9\n STYLE INVERTED\n LINKS nowhere\n PAGES 1 3\n DEFAULT 1\n"
       " TEXT \"one\" \"two\"\n   \"three\"\n@C"
       "LABEL\n X 1\n Y 1\n STYLE BOLD_BORDER\n TEXT \"plain\"\n"
       "GOTO\n BX 1\n BY 2\n BW 3\n BH 4\n BTEXT \"Go\"\n TARGET \"far\" \\\n \"away\"\n@C",
       {0, 2}},
      {"fields after the compressed mark, two bodies",
       "POPWINDOW\n X 5\n Y 6\n W 7\n H 8\n@C BX 1\n BY 2\n BW 3\n BH 4\n TEXT \"in\"\n BTEXT Pop\n"
       " TEXT \"out\"\n  \"more\"\n",
       {0}},
      {"a body too long to step over",
       "LABEL\n X 1\n Y 1\n STYLE INVERTED\n TEXT \"" + big + "\"\n TEXT \"" + std::string(1000, 'y') +
           "\" \\\n X prevx+5\n TABS 3\n@C",
       {0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto withMarks = [&](std::string_view mark) {
      std::string source = c.source;
      for (std::size_t at; (at = source.find("@C")) != std::string::npos;) source.replace(at, 2, mark);
      return source;
    };
    const Printed compressed = Compile(withMarks(" COMPRESS\n"));
    const Printed plain = Compile(withMarks(""));
    Database scratch("Test", kCreator, kType, kMaxRecords);
    for (std::size_t r : c.compressed) ASSERT_TRUE(scratch.AppendRecord(plain.database.Record(r)));
    ASSERT_GT(compressed.database.RecordCount(), 0u);
    const ByteSpan table = compressed.database.Record(0);
    EXPECT_EQ(Bytes(table.begin(), table.end()), CtabRecord(BuildPairTable(scratch).table));
  }
}

// What the compilation learned: every record with its line, ID and place,
// in database order; every reference with its line, form and record.
TEST(CompileFolio, TheSymbolTableNamesRecordsAndReferences) {
  StringConsole console;
  const std::string source =
      "LABEL a\n X 1\n Y 2\n W 3\n H 4\n PAGES 2\n TEXT \"see @t and\"\n  \"#a, @nosuch\"\n"
      "GOTO\n BX 5\n BY 6\n BW 7\n BH 8\n LINKS a nosuch\n TARGET @t\n"
      "TRES t\n TEXT \"x\"\n"
      "LABEL b\n TEXT @gone\n";
  const Compiled compiled = CompileSource(source, {"s.txt", "o.pdb", "S", ""}, RunOptions{.quietMode = true}, console);
  const SymbolTable& symbols = compiled.symbols;
  ASSERT_EQ(symbols.records.size(), 4u);
  const RecordSymbol& text = symbols.records[0];
  EXPECT_EQ(std::tuple(text.record, text.kind, text.id, text.line), std::tuple(0, kKindTextResource, "t", 16));
  const RecordSymbol& label = symbols.records[1];
  EXPECT_EQ(std::tuple(label.record, label.kind, label.id, label.line, label.pages),
            std::tuple(1, kKindLabel, "a", 1, 2u));
  EXPECT_EQ(label.area, (Area{1, 2, 3, 4}));
  const RecordSymbol& go = symbols.records[2];
  EXPECT_EQ(std::tuple(go.record, go.kind, go.id, go.line), std::tuple(2, kKindGoto, "", 9));
  EXPECT_EQ(go.button, (Area{5, 6, 7, 8}));
  EXPECT_EQ(std::tuple(symbols.records[3].record, symbols.records[3].id), std::tuple(3, "b"));
  const std::vector<ReferenceSymbol> references = {
      {7, ReferenceForm::kInline, "t", 0},    {8, ReferenceForm::kInlineHash, "a", 1},
      {14, ReferenceForm::kLink, "a", 1},     {14, ReferenceForm::kLink, "nosuch", -1},
      {15, ReferenceForm::kResource, "t", 0}, {19, ReferenceForm::kResource, "gone", -1},
  };
  EXPECT_EQ(symbols.references, references);
}

// A text resource whose text grows by chained one-letter references ("@aaa",
// each a turning into five digits and a mark) past the limit of a piece, so
// that in the text-resource pass its body ends early and a LABEL joined to
// it by a backslash in the scanning pass stands as an object line. Its body
// is as long as the objects pass may step over, by the scanning pass's
// record of statements, only when references could not make it end
// elsewhere: here it is just over that length, and the LABEL is written.
TEST(CompileFolio, ABodyThatReferencesMakeEndElsewhereIsNotSteppedOver) {
  const std::string source =
      "TRES a\n TEXT \"@" + std::string(6000, 'a') + "\"\n  \"y\" \\\nLABEL b\n X 1\n Y 1\n TEXT \"b\"\n";
  const Printed c = Compile(source, false);
  ASSERT_EQ(c.database.RecordCount(), 2u) << c.output;
  EXPECT_NE(c.output.find("\nAdding objects...\n\n  1) Object Type LABEL at (1,1,150,130)\n"), std::string::npos)
      << c.output;
}

// An object with a body long enough that the text-resource pass reads it
// for the objects pass is named once, with its references.
TEST(CompileFolio, AnObjectReadAheadIsInTheSymbolTableOnce) {
  StringConsole console;
  const std::string source = "LABEL a\n X 1\n Y 1\n TEXT \"@t " + std::string(6000, 'x') +
                             "\"\nTRES t\n TEXT \"x\"\nLABEL b\n X 1\n Y 1\n TEXT \"@t\"\n";
  const Compiled compiled = CompileSource(source, {"s.txt", "o.pdb", "S", ""}, RunOptions{.quietMode = true}, console);
  ASSERT_EQ(compiled.symbols.records.size(), 3u);
  EXPECT_EQ(std::tuple(compiled.symbols.records[1].id, compiled.symbols.records[1].record), std::tuple("a", 1));
  EXPECT_EQ(compiled.symbols.references,
            (std::vector<ReferenceSymbol>{{4, ReferenceForm::kInline, "t", 0}, {10, ReferenceForm::kInline, "t", 0}}));
}

}  // namespace
}  // namespace folio
