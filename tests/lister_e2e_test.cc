// End-to-end tests of folioread: the built program lists databases in temporary directories.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "container/pdb_container.h"
#include "folio/object_record.h"
#include "folio/pair_codec.h"
#include "folio/passkey.h"
#include "folio/vocabulary.h"
#include "tests/support/fixture_database.h"
#include "tests/support/program_texts.h"
#include "tests/support/run_program.h"

namespace folio {
namespace {

using folio::testing::CanRunUnprivileged;
using folio::testing::IsPosixSystem;
using folio::testing::kHint;
using folio::testing::kInputPrompt;
using folio::testing::kOutputPrompt;
using folio::testing::kReadBanner;
using folio::testing::kReadUsage;
using folio::testing::ProgramResult;
using folio::testing::RunProgram;
using folio::testing::RunUnprivileged;
using folio::testing::TempDir;

// Runs the built folioread in a fresh temporary directory and compares its console output, exit
// status, listing and the files left there. Databases are either images put together by the
// fixture helpers, which can be damaged at will, or sources compiled through Compile. The
// round-trip tests list a database, compile the listing and hand both databases to
// ExpectSameRecords, which first evens out what a listing cannot carry. CommentBlock gives the
// heading that a finished listing starts with.
std::string CommentBlock(const std::string& name) {
  return "#\n# Vornel folio source file for '" + name + "'\n# This file generated using folioread.\n#\n\n";
}

// The program runs inside dir, so tests give plain file names and messages show them unchanged.
// The default input is empty, which a prompt takes as an empty answer.
ProgramResult Folioread(const TempDir& dir, const std::vector<std::string>& args, const std::string& input = "",
                        const std::string& programName = "folioread") {
  return RunProgram(FOLIOREAD_PATH, args, input, dir.path(), programName);
}

// Compiles a source in dir into the database file name, as the lister's
// command line expects it (the compiler itself appends a lower-case ".pdb").
void Compile(const TempDir& dir, const std::string& source, const std::string& sourceName,
             const std::string& databaseName) {
  // An empty source means that sourceName is already in dir, as it is when a listing is compiled
  // back.
  if (!source.empty()) dir.Write(sourceName, source);
  // No database name is given, so the header gets the output's name; that is why listings of
  // compiled files speak of 'built.pdb' whatever databaseName is.
  ProgramResult built = RunProgram(FOLIOBUILD_PATH, {sourceName, "built.pdb"}, "", dir.path());
  ASSERT_EQ(built.exitStatus, 0) << built.output;
  // Moving the file leaves no built.pdb behind to upset later checks of the directory's entries. A
  // failed assertion in this helper ends the helper only, not the test that called it.
  ASSERT_EQ(std::rename(dir.File("built.pdb").c_str(), dir.File(databaseName).c_str()), 0);
}

// The records of a database image; a CREC record is replaced by the plain
// record it decodes to with the pair table of record 0, and in every object
// header the member that a listing cannot carry is cleared: idFlag (every
// listed object has a label).
std::vector<Bytes> ComparableRecords(const std::string& image) {
  // The span refers to the caller's string, so image has to outlive it; the records returned are
  // copies.
  ByteSpan file = fixture::AsBytes(image);
  std::size_t count = ReadDatabaseHeader(file).recordCount;
  // Without a pair table in record 0 nothing is decoded and record 0 is compared like the others.
  std::optional<PairTable> pairs = count > 0 ? ReadPairTable(RecordBytes(file, 0)) : std::nullopt;
  std::vector<Bytes> records;
  for (std::size_t n = 0; n < count; ++n) {
    ByteSpan bytes = RecordBytes(file, n);
    Bytes record(bytes.begin(), bytes.end());
    // The record becomes empty but keeps its place, so counts and record numbers still agree.
    if (pairs && n == 0) record = {};  // the pair statistics follow the spelling of the source
    if (pairs && n > 0) {
      std::optional<Bytes> plain = DecodePairs(*pairs, bytes);
      // A record that does not decode, such as one stored plain, is compared by its own bytes.
      if (plain) record = *plain;
    }
    // The payload begins after the 8 bytes of tag and length, so bytes 12 and 13 are the 16-bit
    // member at payload offset 4. The size check keeps shorter, damaged records from being read or
    // written past their end.
    if (record.size() >= 14 && std::string(record.begin(), record.begin() + 4) == "IHDR") {
      record[12] = record[13] = 0;
    }
    records.push_back(std::move(record));
  }
  return records;
}

void ExpectSameRecords(const std::string& original, const std::string& again) {
  std::vector<Bytes> a = ComparableRecords(original);
  std::vector<Bytes> b = ComparableRecords(again);
  ASSERT_FALSE(a.empty()) << "no records to compare";  // two unreadable files would compare equal
  // Stops on unequal counts, since the loop below indexes b with the numbers of a.
  ASSERT_EQ(a.size(), b.size());
  for (std::size_t n = 0; n < a.size(); ++n) EXPECT_EQ(a[n], b[n]) << "record " << n;
}

TEST(Folioread, NamesResolveFromTheCommandLineAndFromThePrompts) {
  struct Case {
    std::string given, onCommandLine, atPrompt;
  };
  // X.pdb turns into X.PDB on the command line but stays X.pdb at the prompt. A bare ".pdb" counts
  // as a name without an ending and gets one added, and an empty name becomes just the ending.
  const Case cases[] = {
      {"Doc", "Doc.PDB", "Doc.PDB"},       {"Doc.pdb", "Doc.PDB", "Doc.pdb"},
      {"Doc.PDB", "Doc.PDB", "Doc.PDB"},   {"X.pdb", "X.PDB", "X.pdb"},
      {".pdb", ".pdb.PDB", ".pdb.PDB"},    {"abcd.pdb", "abcd.PDB", "abcd.pdb"},
      {"a.pdb.pdb", "a.pdb", "a.pdb.pdb"}, {"", ".PDB", ".PDB"},
  };
  for (const Case& c : cases) {
    TempDir dir;
    // The directory is empty, so the attempt must fail, and the error message reveals the name
    // that was worked out.
    ProgramResult fromArguments = Folioread(dir, {c.given, "out.txt"});
    EXPECT_EQ(fromArguments.output, kReadBanner + "Error: Can't read file " + c.onCommandLine + "\n" + kHint)
        << c.given;
    EXPECT_EQ(fromArguments.exitStatus, 1);

    ProgramResult fromPrompts = Folioread(dir, {}, c.given + "\nout.txt\n");
    EXPECT_EQ(fromPrompts.output,
              kReadBanner + kInputPrompt + kOutputPrompt + "Error: Can't read file " + c.atPrompt + "\n" + kHint)
        << c.given;
    EXPECT_EQ(fromPrompts.exitStatus, 1);
    // Neither failed run may have created out.txt or left a temporary file.
    EXPECT_TRUE(dir.Entries().empty()) << c.given;
  }
}

TEST(Folioread, UsageRequestsTouchNoFile) {
  for (const char* request : {"?", "-?", "x?", "??", "--help"}) {
    TempDir dir;
    ProgramResult result = Folioread(dir, {request, "out.txt"});
    EXPECT_EQ(result.output, kReadBanner + kReadUsage + kHint) << request;
    EXPECT_EQ(result.exitStatus, 0);
    EXPECT_TRUE(dir.Entries().empty());
  }
  // "-h" is no request for help: it is taken as a database name and gets the ending .PDB like "x".
  for (const char* name : {"-h", "x"}) {
    TempDir dir;
    ProgramResult result = Folioread(dir, {name, "out.txt"});
    EXPECT_EQ(result.output, kReadBanner + "Error: Can't read file " + name + ".PDB\n" + kHint) << name;
  }
}

TEST(Folioread, ClosingHintDependsOnTheProgramName) {
  struct Case {
    const char* programName;
    bool hint;
  };
  // An ending ".exe" in any mix of case drops the hint, but only with a name before it; ".exe"
  // alone keeps it.
  for (const Case& c :
       {Case{"FOLIOREAD.EXE", false}, Case{"x.Exe", false}, Case{".exe", true}, Case{"folioread", true}}) {
    TempDir dir;
    ProgramResult result = Folioread(dir, {"?"}, "", c.programName);
    EXPECT_EQ(result.output, kReadBanner + kReadUsage + (c.hint ? kHint : "")) << c.programName;
  }
}

TEST(Folioread, VersionPrintsOnlyTheFirstBannerLine) {
  TempDir dir;
  // The second argument would normally name the output; here it must be ignored and no file made.
  ProgramResult result = Folioread(dir, {"--version", "out.txt"});
  EXPECT_EQ(result.output, "folioread v4.00\n");
  EXPECT_EQ(result.exitStatus, 0);
  EXPECT_TRUE(dir.Entries().empty());
}

TEST(Folioread, FailuresLeaveAnExistingOutputAsItWas) {
  struct Case {
    const char* name;
    std::string output;    // the output name given
    std::string database;  // written as Doc.PDB unless empty
    bool directory;        // Doc.PDB is a directory
    std::string message;
  };
  const Case cases[] = {
      {"output directory missing", "missing/out.txt", fixture::Image({}), false,
       "Error: Can't create file missing/out.txt\n"},
      {"output is a directory", ".", fixture::Image({}), false, "Error: Can't create file .\n"},
      {"input missing", "out.txt", "", false, "Error: Can't read file Doc.PDB\n"},
      {"input is a directory", "out.txt", "", true, "Error: Can't read file Doc.PDB\n"},
      {"wrong creator", "out.txt", fixture::Image({}, "Doc", "Vrnm"), false,
       "Error: file is not a valid Vornel Database.\n"},
      {"too short for a creator code", "out.txt", fixture::Image({}).substr(0, 66), false,
       "Error: file is not a valid Vornel Database.\n"},
      {"empty file", "out.txt", "", false, "Error: file is not a valid Vornel Database.\n"},
  };
  for (const Case& c : cases) {
    TempDir dir;
    dir.Write("out.txt", "an earlier listing\n");
    if (!c.database.empty() || std::string(c.name) == "empty file") dir.Write("Doc.PDB", c.database);
    if (c.directory) {
      ASSERT_TRUE(folio::testing::MakeDirectory(dir.File("Doc.PDB"), 0755));
    }
    std::vector<std::string> before = dir.Entries();

    ProgramResult result = Folioread(dir, {"Doc", c.output});
    EXPECT_EQ(result.output, kReadBanner + c.message + kHint) << c.name;
    EXPECT_EQ(result.exitStatus, 1) << c.name;
    EXPECT_EQ(dir.Read("out.txt"), "an earlier listing\n") << c.name;
    EXPECT_EQ(dir.Entries(), before) << c.name;
  }
}

TEST(Folioread, WriteFailuresAreReportedAndLeaveNoFile) {
  if (!IsPosixSystem()) GTEST_SKIP() << "POSIX-only: /dev/full, the shell's file-size limit and setpriv";
  TempDir dir;
  dir.Write("Doc.PDB", fixture::Image({fixture::TresBytes({std::string(3000, 'x')})}));
  dir.Write("out.txt", "an earlier listing\n");

  ProgramResult full = Folioread(dir, {"Doc", "/dev/full"});
  EXPECT_EQ(full.output, kReadBanner + "Found database 'Doc', 1 records\n   0. Found TRES text resource\n" +
                             "Error: Can't create file /dev/full\n" + kHint);
  EXPECT_EQ(full.exitStatus, 1);

  // A file system that takes no more than 1 KiB.
  std::vector<std::string> shell = {"-c", "trap '' XFSZ; ulimit -f 1; exec \"$@\" Doc out.txt", "bash"};
  for (const std::string& word : folio::testing::BuiltProgramCommand(FOLIOREAD_PATH)) shell.push_back(word);
  ProgramResult limited = RunProgram("/bin/bash", shell, "", dir.path());
  EXPECT_EQ(limited.exitStatus, 1);
  EXPECT_NE(limited.output.find("Error: Can't create file out.txt\n"), std::string::npos);
  EXPECT_EQ(dir.Read("out.txt"), "an earlier listing\n");

  // A directory without write permission.
  ASSERT_TRUE(folio::testing::MakeDirectory(dir.File("ro"), 0555));
  ASSERT_TRUE(CanRunUnprivileged());
  ProgramResult readOnly = RunUnprivileged(dir, FOLIOREAD_PATH, {"Doc", "ro/out.txt"});
  EXPECT_EQ(readOnly.output, kReadBanner + "Error: Can't create file ro/out.txt\n" + kHint);
  EXPECT_EQ(readOnly.exitStatus, 1);
  EXPECT_EQ(dir.Entries(), (std::vector<std::string>{"Doc.PDB", "out.txt", "ro"}));
}

TEST(Folioread, DatabaseWithoutRecordsGivesTheCommentBlockOnly) {
  struct Case {
    std::string nameField;  // the 32 bytes at offset 0 as stored
    std::string shown;
    std::string inComment;
  };
  // The explicit lengths keep the zero byte and what precedes it in the string; a plain literal
  // would stop before the zero. The last name would start a LIST line in the listing if its line
  // end were kept, so the comment shows "?" while the console shows the name as stored.
  const Case cases[] = {
      {std::string("Doc\0", 4), "Doc", "Doc"},
      {std::string(32, 'N'), std::string(32, 'N'), std::string(32, 'N')},  // no zero byte: shown whole
      {std::string("a\nLIST b\0", 9), "a\nLIST b", "a?LIST b"},            // a line end cannot end the comment
  };
  for (const Case& c : cases) {
    TempDir dir;
    std::string image = fixture::Image({});
    // Overwrites as many bytes as it puts in, at most 32, so the rest of the header stays at its
    // offsets.
    image.replace(0, c.nameField.size(), c.nameField);
    dir.Write("Doc.PDB", image);
    // A run that succeeds replaces this text, in contrast to the failing runs above.
    dir.Write("out.txt", "an earlier listing\n");
    ProgramResult result = Folioread(dir, {"Doc.pdb", "out.txt"});
    EXPECT_EQ(result.output, kReadBanner + "Found database '" + c.shown + "', 0 records\n" + kHint);
    EXPECT_EQ(result.exitStatus, 0);
    EXPECT_EQ(dir.Read("out.txt"), CommentBlock(c.inComment));
    EXPECT_EQ(dir.Entries(), (std::vector<std::string>{"Doc.PDB", "out.txt"}));
  }
}

TEST(Folioread, OneArgumentAsksForTheOutputName) {
  TempDir dir;
  dir.Write("Doc.PDB", fixture::Image({}));
  ProgramResult answered = Folioread(dir, {"Doc"}, "listing.txt\n");
  EXPECT_EQ(answered.output, kReadBanner + kOutputPrompt + "Found database 'Doc', 0 records\n" + kHint);
  EXPECT_EQ(dir.Read("listing.txt"), CommentBlock("Doc"));

  // The output name is then empty, and the error message ends right after "file ".
  ProgramResult endOfInput = Folioread(dir, {"Doc"});  // the end of the input is an empty answer
  EXPECT_EQ(endOfInput.output, kReadBanner + kOutputPrompt + "Error: Can't create file \n" + kHint);
  EXPECT_EQ(endOfInput.exitStatus, 1);
}

// On the command line an ending ".pdb" in any case gives way to ".PDB"; at
// the prompt it is kept as typed. A name that cannot be read is tried with a
// lower-case ".pdb".
TEST(Folioread, InputEndingsInMixedCase) {
  if (!IsPosixSystem()) GTEST_SKIP() << "POSIX-only: a file system that tells the cases apart";
  TempDir dir;
  dir.Write("Mixed.Pdb", fixture::Image({}));
  ProgramResult fromArguments = Folioread(dir, {"Mixed.Pdb", "out.txt"});
  EXPECT_EQ(fromArguments.output, kReadBanner + "Error: Can't read file Mixed.PDB\n" + kHint);
  ProgramResult fromPrompt = Folioread(dir, {}, "Mixed.Pdb\nout.txt\n");
  EXPECT_EQ(fromPrompt.output,
            kReadBanner + kInputPrompt + kOutputPrompt + "Found database 'Doc', 0 records\n" + kHint);

  ASSERT_EQ(std::rename(dir.File("Mixed.Pdb").c_str(), dir.File("Mixed.pdb").c_str()), 0);
  fromArguments = Folioread(dir, {"Mixed.Pdb", "out.txt"});
  EXPECT_EQ(fromArguments.output, kReadBanner + "Found database 'Doc', 0 records\n" + kHint);
}

// A device is written directly: the listing follows the progress lines.
TEST(Folioread, ListsStraightToADevice) {
  if (!IsPosixSystem()) GTEST_SKIP() << "POSIX-only: /dev/stdout";
  TempDir dir;
  dir.Write("Doc.PDB", fixture::Image({fixture::ObjectBytes(fixture::Object(kKindLabel), {"x"})}));
  ProgramResult result = Folioread(dir, {"Doc", "/dev/stdout"});
  EXPECT_EQ(result.output, kReadBanner + "Found database 'Doc', 1 records\n   0. Found object type LABEL\n" +
                               CommentBlock("Doc") + "LABEL ln0001\n\tX 5\n\tY 15\n\tTEXT\n\t\t\"x\"\n" + kHint);
  EXPECT_EQ(result.exitStatus, 0);
  EXPECT_EQ(dir.Entries(), std::vector<std::string>{"Doc.PDB"});
}

// Many members are left out on purpose so that the listing shows the defaults: the LIST gives only
// X and is listed with Y 15, W 150 and H 130. Negative numbers are written as a subtraction, as in
// "X 0-5" for -5. The WINDOW texts mix doubled quotes, a string continued over two lines, and "@"
// signs that only partly form references. Changing an entry means changing kFolioListing with it.
const char kFolio[] =
    "# A folio that touches every form the lister writes\n"
    "TRES intro\n"
    " TEXT \"Welcome\"\n"
    "TRES\n"
    " TEXT \"unnamed resource\"\n"
    "LIST menu\n"
    " X 0-5\n"
    " TABS 10 20 30\n"
    " STYLE inverted BUTTON_SCROLL_C\n"
    " LINKS win intro\n"
    " FONT 200\n"
    " PAGES 1 3\n"
    " TEXT \"one\" \"two\"\n"
    " \"see @intro and #menu\"\n"
    " TEXT @intro\n"
    " COMPRESS\n"
    "WINDOW win\n"
    " X 1\n Y 2\n W 3\n H 4\n"
    " DELAY 20\n"
    " CYCLE 0-1\n"
    " TEXT \"say \"\"hi\"\" \"\n"
    " TEXT \"a\"\" \"\\\n"
    " \"\"\"b\"\n"
    " TEXT \"a@00001@b\"\n"
    " \"x@0001@ @ at@\"\n"
    "TABLE\n"
    " X 0\n Y 0\n W 160\n H 160\n"
    " TABS 5 10 15 20 25 30 35 40 45 50 55 60\n"
    " STYLE inverted horiz_rule vert_rule no_border bold_border register\n"
    " STYLE align_right align_center align_left_start align_right_start\n"
    " TEXT \"cell\"\n"
    "MATH sum\n DECIMALS 3\n TEXT \"x\"\n"
    "MATH count\n DIGITS 5\n TEXT \"y\"\n"
    "IMAGE pic\n SX 7\n SY 8\n RECORD 2\n DATABASE \"Pics\"\n"
    "POPIMAGE pop\n SX 3\n SY 4\n BX 1\n BY 2\n BTEXT \"Look\"\n RECORD 0\n DATABASE \"Pics\"\n"
    "POPWINDOW help\n BFONT 2\n BTEXT Say \"hi\"\n TEXT \"Help text\"\n COMPRESS\n"
    "GOTO next\n BTEXT \"Next\"\n TARGET \"@intro\"\n"
    "RECT\n X 1\n Y 1\n W 2\n H 2\n STYLE filled\n PAGES 0\n"
    "PASSWORD lock\n KEY Secret\n STYLE lockout\n TEXT \"Locked\"\n";

// A label is the record number plus one: COMPRESS in the source puts the pair table in record 0,
// so "intro" is record 1 and is listed as ln0002. The reference @00001@ therefore comes out as
// "@ln0002", while #menu becomes "#00003#" with the bare record number. "@0001@" has only four
// digits and stays text. Members come in the lister's order, not the source's, and a STYLE line
// breaks after eight names, as in the TABLE.
const char kFolioListing[] =
    "TRES ln0002\n\tTEXT\n\t\t\"Welcome\"\n"
    "TRES ln0003\n\tTEXT\n\t\t\"unnamed resource\"\n"
    "LIST ln0004\n"
    "\tX 0-5\n\tY 15\n\tW 150\n\tH 130\n"
    "\tFONT 200\n"
    "\tTABS 10 20 30 \n"
    "\tSTYLE INVERTED BUTTON_SCROLL BUTTON_SCROLL_BIT1 \n"
    "\tLINKS ln0005 ln0002 \n"
    "\tDEFAULT 0\n"
    "\tPAGES 1 3 \n"
    "\tCOMPRESS\n"
    "\tTEXT\n\t\t\"one\" \"two\"\n\t\t\"see @ln0002 and #00003#\"\n"
    "\tTEXT @ln0002\n"
    "WINDOW ln0005\n"
    "\tX 1\n\tY 2\n\tW 3\n\tH 4\n"
    "\tCYCLE 0-1\n"
    "\tDELAY 20\n"
    "\tTEXT\n\t\t\"say \"\"hi\"\" \"\n"
    "\tTEXT\n\t\t\"a\"\" \"\\\n\t\t\"\"\"b\"\n"
    "\tTEXT\n\t\t\"a@ln0002b\"\n\t\t\"x@0001@ @ at@\"\n"
    "TABLE ln0006\n"
    "\tX 0\n\tY 0\n\tW 160\n\tH 160\n"
    "\tTABS 5 10 15 20 25 30 35 40 45 50 55 60 \n"
    "\tSTYLE INVERTED HORIZ_RULE VERT_RULE NO_BORDER BOLD_BORDER REGISTER ALIGN_RIGHT ALIGN_CENTER \n"
    "\tSTYLE ALIGN_LEFT_START ALIGN_RIGHT_START \n"
    "\tDEFAULT 0\n"
    "\tTEXT\n\t\t\"cell\"\n"
    "MATH ln0007\n\tX 5\n\tY 15\n\tW 150\n\tH 130\n\tDECIMALS 3\n\tTEXT\n\t\t\"x\"\n"
    "MATH ln0008\n\tX 5\n\tY 15\n\tW 150\n\tH 130\n\tDIGITS 5\n\tTEXT\n\t\t\"y\"\n"
    "IMAGE ln0009\n\tX 5\n\tY 15\n\tW 150\n\tH 130\n\tSX 7\n\tSY 8\n\tRECORD 2\n\tDATABASE\n\t\t\"Pics\"\n"
    "POPIMAGE ln0010\n"
    "\tX 5\n\tY 15\n\tW 150\n\tH 130\n\tBX 1\n\tBY 2\n\tBW 20\n\tBH 10\n\tSX 3\n\tSY 4\n"
    "\tBTEXT \"Look\"\n\tRECORD 0\n\tDATABASE\n\t\t\"Pics\"\n"
    "POPWINDOW ln0011\n"
    "\tX 5\n\tY 15\n\tW 150\n\tH 130\n\tBX 0\n\tBY 0\n\tBW 20\n\tBH 10\n"
    "\tBTEXT \"Say \"hi\"\n\tBFONT 2\n\tCOMPRESS\n\tTEXT\n\t\t\"Help text\"\n"
    "GOTO ln0012\n\tBX 0\n\tBY 0\n\tBW 20\n\tBH 10\n\tBTEXT \"Next\"\n\tTARGET\n\t\t\"@intro\"\n"
    "RECT ln0013\n\tX 1\n\tY 1\n\tW 2\n\tH 2\n\tSTYLE FILLED \n\tPAGES \n"
    "PASSWORD ln0014\n\tSTYLE LOCKOUT \n\tKEY secret\n\tTEXT\n\t\t\"Locked\"\n";

TEST(Folioread, ListsACompiledFolioThatCompilesBackToTheSameRecords) {
  TempDir dir;
  Compile(dir, kFolio, "folio.txt", "folio.PDB");
  dir.Write("folio2.txt", "an earlier listing\n");

  // The key in the source is "Secret"; typing it in lower case is accepted, and the listing's KEY
  // line then carries it as typed.
  ProgramResult listed = Folioread(dir, {"folio", "folio2.txt"}, "secret\n");
  EXPECT_EQ(listed.output, kReadBanner +
                               "Found database 'built.pdb', 14 records\n"
                               "   0. Skipping Drawmere image record\n"
                               "   1. Found TRES text resource\n"
                               "   2. Found TRES text resource\n"
                               "   3. Found object type LIST\n"
                               "   4. Found object type WINDOW\n"
                               "   5. Found object type TABLE\n"
                               "   6. Found object type MATH\n"
                               "   7. Found object type MATH\n"
                               "   8. Found object type IMAGE\n"
                               "   9. Found object type POPIMAGE\n"
                               "   10. Found object type POPWINDOW\n"
                               "   11. Found object type GOTO\n"
                               "   12. Found object type RECT\n"
                               "   13. Found object type PASSWORD\n"
                               "Enter Password to unlock this doc: " +
                               kHint);
  EXPECT_EQ(listed.exitStatus, 0);
  EXPECT_EQ(dir.Read("folio2.txt"), CommentBlock("built.pdb") + kFolioListing);

  // The empty source compiles the listing just written, with no help from folio.txt.
  Compile(dir, "", "folio2.txt", "AGAIN.PDB");
  ExpectSameRecords(dir.Read("folio.PDB"), dir.Read("AGAIN.PDB"));
  // The names come in byte order, capitals first. The list also shows that neither program left a
  // temporary file.
  EXPECT_EQ(dir.Entries(), (std::vector<std::string>{"AGAIN.PDB", "folio.PDB", "folio.txt", "folio2.txt"}));
}

// The example folio names its output, database name and image database in
// directives. Image records are not listed, so the listing is compiled with
// the same image database on the command line.
TEST(Folioread, ExampleFolioCompilesBackToTheSameRecords) {
  TempDir dir;
  // Source and image database are copied in first because the compiler runs in dir and looks for
  // both there.
  dir.Write("tour.txt", folio::testing::ReadFile(EXAMPLES_DIR "/tour.txt"));
  dir.Write("art.pdb", folio::testing::ReadFile(EXAMPLES_DIR "/art.pdb"));
  ASSERT_EQ(RunProgram(FOLIOBUILD_PATH, {"tour.txt"}, "", dir.path()).exitStatus, 0);
  // "tour" resolves to tour.PDB; the compiler's lower-case tour.pdb is found all the same.
  ProgramResult listed = Folioread(dir, {"tour", "tour2.txt"}, "open sesame\n");
  ASSERT_EQ(listed.exitStatus, 0) << listed.output;
  EXPECT_NE(listed.output.find("Found database 'Folio Tour', 40 records\n"), std::string::npos);

  // The database name and art.pdb have to be given again, since the listing carries neither
  // directive.
  ProgramResult again =
      RunProgram(FOLIOBUILD_PATH, {"tour2.txt", "again.pdb", "Folio Tour", "art.pdb"}, "", dir.path());
  ASSERT_EQ(again.exitStatus, 0);
  // Compares records only; the names in the two headers play no part.
  ExpectSameRecords(dir.Read("tour.pdb"), dir.Read("again.pdb"));
}

// Generated folios of every listable kind, with links, styles, tabs, pages,
// references of all forms and compressed objects.
TEST(Folioread, GeneratedFoliosCompileBackToTheSameRecords) {
  if (!IsPosixSystem()) GTEST_SKIP() << "POSIX-only: runs python3 for the generator";
  if (access("/usr/bin/python3", X_OK) != 0) GTEST_SKIP() << "no python3 for the generator";
  for (const char* seed : {"1", "2", "3"}) {
    TempDir dir;
    ProgramResult made = RunProgram(
        "/usr/bin/python3", {EXAMPLES_DIR "/../bench/make_folio.py", "300", dir.File("gen.txt"), "--seed", seed});
    ASSERT_EQ(made.exitStatus, 0) << made.output << made.errors;
    ProgramResult built = RunProgram(FOLIOBUILD_PATH, {"gen.txt", "gen.pdb", "-q"}, "", dir.path());
    ASSERT_EQ(built.output, "\n") << seed;
    ProgramResult listed = Folioread(dir, {"gen", "gen2.txt"});
    ASSERT_EQ(listed.exitStatus, 0) << listed.output;
    ProgramResult again = RunProgram(FOLIOBUILD_PATH, {"gen2.txt", "again.pdb", "-q"}, "", dir.path());
    ASSERT_EQ(again.output, "\n") << seed;
    ExpectSameRecords(dir.Read("gen.pdb"), dir.Read("again.pdb"));
  }
}

// Text resources fill records 0 to 65,530, so the objects after them and the
// named resources at 32,767, 32,768, 49,151 and 65,530 have record numbers at
// and past the end of the signed 16-bit range; the last object is record
// 65,534, the highest a link can hold. A source names at most 20,480 text
// resources, so the listing names only the first 20,480 of them: the LIST,
// which links to later ones, cannot compile back; the other objects link to
// objects and early resources, and every other record comes back.
TEST(Folioread, LinksReachEveryRecordThroughCompilingAndListing) {
  std::string source;
  for (int n = 0; n <= 65530; ++n) {
    // Names just the resources that the objects link to; naming all 65,531 would go over the limit
    // for names. Nothing is compressed, so no pair table takes record 0 and resource t<n> is
    // record n.
    const bool named = n == 0 || n == 20479 || n == 32767 || n == 32768 || n == 49151 || n == 65530;
    source += named ? "TRES t" + std::to_string(n) + "\n" : std::string("TRES\n");
    source += " TEXT \"x\"\n";
  }
  // These become records 65,531 to 65,534 in this order. The links lead backwards, forwards and to
  // the object itself: b links to c and d, which follow it, and to b.
  source +=
      "LIST a\n X 0\n Y 0\n W 9\n H 9\n LINKS t32768 t0 t32767 t49151 t0 t0 t0 t65530\n TEXT \"a\"\n"
      "WINDOW b\n X 0\n Y 0\n W 9\n H 9\n LINKS c t0 t20479 d a b t0 c\n TEXT \"b\"\n"
      "IMAGE c\n SX 0\n SY 0\n RECORD 40000\n LINKS t0 b\n DATABASE \"Pics\"\n"
      "GOTO d\n BTEXT \"d\"\n LINKS d\n";
  TempDir dir;
  Compile(dir, source, "big.txt", "big.PDB");

  // links holds the raw 16-bit values and listed the labels, each one higher: link 32768 is listed
  // as ln32769. Where an object has fewer than eight links, a further 0xFFFF checks that the next
  // slot is marked unused.
  struct Expected {
    std::size_t record;
    int linkCount;
    std::vector<std::uint16_t> links;
    std::string listed;
  };
  const Expected objects[] = {
      {65531,
       8,
       {32768, 0, 32767, 49151, 0, 0, 0, 65530},
       "\tLINKS ln32769 ln00001 ln32768 ln49152 ln00001 ln00001 ln00001 ln65531 \n"},
      {65532,
       8,
       {65533, 0, 20479, 65534, 65531, 65532, 0, 65533},
       "\tLINKS ln65534 ln00001 ln20480 ln65535 ln65532 ln65533 ln00001 ln65534 \n"},
      {65533, 2, {0, 65532, 0xFFFF}, "\tLINKS ln00001 ln65533 \n"},
      {65534, 1, {65534, 0xFFFF}, "\tLINKS ln65535 \n"},
  };
  const std::string image = dir.Read("big.PDB");
  ASSERT_EQ(ReadDatabaseHeader(fixture::AsBytes(image)).recordCount, 65535);
  for (const Expected& e : objects) {
    ByteReader in{RecordBytes(fixture::AsBytes(image), e.record)};
    in.Seek(8 + 16);  // the tag and length, then linkCount at payload offset 16
    EXPECT_EQ(GetBE16(in), e.linkCount) << e.record;
    // The cast turns a value read as a negative 16-bit number back into a record number: -32768
    // becomes 32768. The links follow linkCount directly, so the reader needs no second Seek.
    for (std::uint16_t link : e.links) EXPECT_EQ(static_cast<std::uint16_t>(GetBE16(in)), link) << e.record;
  }

  ProgramResult listed = Folioread(dir, {"big", "big2.txt"});
  ASSERT_EQ(listed.exitStatus, 0);
  const std::string listing = dir.Read("big2.txt");
  for (const Expected& e : objects) EXPECT_NE(listing.find(e.listed), std::string::npos) << e.listed;
  // As a signed number 40000 is 40000 - 65536 = -25536, which the listing writes as a subtraction
  // from 0.
  EXPECT_NE(listing.find("\tRECORD 0-25536\n"), std::string::npos);  // the same 16 bits as 40000

  // Links to resources that the listing could not name do not make the compiler's exit status
  // fail, so Compile's own check still passes.
  Compile(dir, "", "big2.txt", "AGAIN.PDB");
  std::vector<Bytes> before = ComparableRecords(image);
  std::vector<Bytes> after = ComparableRecords(dir.Read("AGAIN.PDB"));
  // The LIST must still take up its record, or the objects after it would move and be compared
  // with the wrong ones.
  ASSERT_EQ(before.size(), after.size());
  for (std::size_t n = 0; n < before.size(); ++n) {
    // Leaves out the LIST, whose links to late resources are lost.
    if (n != 65531) {
      EXPECT_EQ(before[n], after[n]) << "record " << n;
    }
  }
}

// The listing carries the accepted password in a KEY line, so the document
// compiled from it opens with the same password.
TEST(Folioread, PasswordSurvivesListingAndCompiling) {
  // key is what the source sets, typed the answer at the prompt and listedKey the expected KEY
  // line. Case does not matter for a match, and spaces, 0x7F and bytes beyond ASCII do not count.
  // The listing keeps the typed letters without those bytes: "open s...SAME 42!" gives
  // "opensSAME42!". The third key consists only of bytes that do not count, so an empty answer
  // opens it.
  struct Case {
    std::string key, typed, listedKey;
  } cases[] = {
      {"Open S\xC3\xA9same 42!", "open s\xC3\xA9SAME 42!", "opensSAME42!"},
      {"\"a\"  #\\b \x7F~", "\"A\" # \\ B~", "\"A\"#\\B~"},
      {"\xE9\xE8", "", ")[2"},  // no byte counts: the hash is the seed
  };
  for (const Case& c : cases) {
    TempDir dir;
    Compile(dir, "LABEL a\n TEXT \"open\"\nPASSWORD p\n KEY " + c.key + "\n TEXT \"Locked\"\n", "p.txt", "P.PDB");
    ProgramResult listed = Folioread(dir, {"P", "out.txt"}, c.typed + "\n");
    ASSERT_EQ(listed.exitStatus, 0) << listed.output;
    EXPECT_EQ(dir.Read("out.txt"), CommentBlock("built.pdb") +
                                       "LABEL ln0001\n\tX 5\n\tY 15\n\tTEXT\n\t\t\"open\"\n"
                                       "PASSWORD ln0002\n\tKEY " +
                                       c.listedKey + "\n\tTEXT\n\t\t\"Locked\"\n")
        << c.key;
    // Called directly instead of through Compile, so that the output can be checked for messages
    // as well.
    ProgramResult again = RunProgram(FOLIOBUILD_PATH, {"out.txt", "again.pdb", "-q"}, "", dir.path());
    EXPECT_EQ(again.output, "\n") << c.key;
    ExpectSameRecords(dir.Read("P.PDB"), dir.Read("again.pdb"));  // recordOrKey included
  }
}

// A caption's CR, LF and Ctrl-Z would end the BTEXT line of the listing:
// they are left out, and the listing compiles without a word.
TEST(Folioread, CaptionLineEndsAreLeftOutAndTheListingCompiles) {
  TempDir dir;
  ObjectRecord button = fixture::Object(kKindGoto);
  const std::string caption = "\rGo\n to\x1a the\r\n end\x1a";
  std::copy(caption.begin(), caption.end(), button.buttonText.begin());
  dir.Write("caption.pdb", fixture::Image({fixture::ObjectBytes(button)}));

  ProgramResult listed = Folioread(dir, {"caption.pdb", "out.txt", "-q"});
  ASSERT_EQ(listed.exitStatus, 0) << listed.output;
  EXPECT_EQ(dir.Read("out.txt"),
            CommentBlock("Doc") + "GOTO ln0001\n\tBX 0\n\tBY 0\n\tBW 20\n\tBH 10\n\tBTEXT \"Go to the end\"\n");

  ProgramResult again = RunProgram(FOLIOBUILD_PATH, {"out.txt", "again.pdb", "-q"}, "", dir.path());
  EXPECT_EQ(again.output, "\n");
  const std::vector<Bytes> records = ComparableRecords(dir.Read("again.pdb"));
  ASSERT_EQ(records.size(), 1u);
  ByteReader in{records[0]};
  in.Seek(4);  // the tag
  const ObjectRecord compiled = ReadObjectHeader(in);
  EXPECT_EQ(std::string(compiled.buttonText.data()), "Go to the end");
}

TEST(Folioread, RefusedPasswordLeavesNoListing) {
  TempDir dir;
  Compile(dir, "LABEL a\n TEXT \"open\"\nPASSWORD p\n KEY Secret\n TEXT \"Locked\"\n", "p.txt", "P.PDB");
  // Runs once without and once with an earlier listing: the first must not leave a new file, the
  // second must not touch the old one.
  for (bool existing : {false, true}) {
    if (existing) dir.Write("out.txt", "an earlier listing\n");
    ProgramResult result = Folioread(dir, {"P", "out.txt"}, "Secrets\n");
    // The refusal comes after the PASSWORD record was reported, so a listing begun by then has to
    // be thrown away. The output ends without a line end and without the closing hint.
    EXPECT_EQ(result.output, kReadBanner +
                                 "Found database 'built.pdb', 2 records\n"
                                 "   0. Found object type LABEL\n"
                                 "   1. Found object type PASSWORD\n"
                                 "Enter Password to unlock this doc: Password Incorrect.  Program ending.");
    // A refused password has a status of its own, apart from the 1 of the other failures.
    EXPECT_EQ(result.exitStatus, 255);
    EXPECT_EQ(dir.Entries(), (existing ? std::vector<std::string>{"P.PDB", "out.txt", "p.txt"}
                                       : std::vector<std::string>{"P.PDB", "p.txt"}));
    if (existing) {
      EXPECT_EQ(dir.Read("out.txt"), "an earlier listing\n");
    }
  }
}

// Every string over an alphabet of the characters that quoting has to take
// care of, up to five characters, and the reference forms: listed and
// compiled again, each comes back byte for byte.
TEST(Folioread, TextsComeBackUnchangedAfterListingAndCompiling) {
  const std::string alphabet = std::string("a\" \t\r");
  std::vector<std::string> strings = {""};
  // Each pass extends the strings of the previous length, which lie between from and to, by one
  // character. The first turns "" into 5 strings, the next those into 25; after five passes there
  // are 1 + 5 + 25 + 125 + 625 + 3125 = 3906.
  for (std::size_t from = 0, length = 1; length <= 5; ++length) {
    // Fixed before the loop, because push_back makes strings grow while it is being read.
    std::size_t to = strings.size();
    for (std::size_t i = from; i < to; ++i) {
      for (char c : alphabet) strings.push_back(strings[i] + c);
    }
    from = to;
  }
  std::vector<Bytes> records;
  // Packs 64 strings into a record. 3906 strings give 61 full records and a last one of 2, where
  // min keeps the range inside the vector.
  for (std::size_t i = 0; i < strings.size(); i += 64) {
    records.push_back(fixture::TresBytes(
        std::vector<std::string>(strings.begin() + static_cast<std::ptrdiff_t>(i),
                                 strings.begin() + static_cast<std::ptrdiff_t>(std::min(i + 64, strings.size())))));
  }
  // Besides complete references there are near misses: too few digits, a number beyond the last
  // record, and "!@" forms without a usable number. With two objects for each of the 14 texts the
  // image has 62 + 28 = 90 records, so 1 and 2 exist and 99999 does not.
  const std::vector<std::string> references = {
      "@00001@",  "x@00002@@00001@y",
      "@00001@5", "@00001@00002@",
      "@99999@",  "@0001@",
      "#00001#",  "!@1",
      "!@01",     "!@x",
      "!@99999",  "!@",
      "a@",       "@@00001@",
  };
  for (const std::string& text : references) {
    records.push_back(fixture::ObjectBytes(fixture::Object(kKindLabel), {text}));  // references resolved
    records.push_back(fixture::ObjectBytes(fixture::Object(kKindGoto), {text}));   // texts kept as written
  }
  TempDir dir;
  const std::string image = fixture::Image(records);
  dir.Write("texts.PDB", image);
  ProgramResult listed = Folioread(dir, {"texts", "texts.txt"});
  ASSERT_EQ(listed.exitStatus, 0);
  Compile(dir, "", "texts.txt", "AGAIN.PDB");
  ExpectSameRecords(image, dir.Read("AGAIN.PDB"));
}

TEST(Folioread, ListsEveryRecordOfALargeDatabaseWithLabelsOfOneWidth) {
  // 40,960 records take the numbers past 32,767, where a signed 16-bit value would turn negative,
  // and the labels to five digits, so even the first is ln00001.
  std::vector<Bytes> records(40960, fixture::TresBytes({"x"}));
  // A text that is nothing but a reference to record 40959 is listed without quotes as "TEXT
  // @ln40960".
  records[0] = fixture::TresBytes({"!@40959"});
  // A reference inside a longer text stays within the quotes: @40958@ becomes "@ln40959".
  records[1] = fixture::ObjectBytes(fixture::Object(kKindLabel), {"see @40958@"});
  TempDir dir;
  dir.Write("big.PDB", fixture::Image(records));
  ProgramResult result = Folioread(dir, {"big", "big.txt"});
  EXPECT_EQ(result.exitStatus, 0);
  EXPECT_NE(result.output.find("Found database 'Doc', 40960 records\n"), std::string::npos);
  // Including the hint in the search shows that this is the last progress line.
  EXPECT_NE(result.output.find("   40959. Found TRES text resource\n" + kHint), std::string::npos);
  const std::string listing = dir.Read("big.txt");
  const std::string start = CommentBlock("Doc") + "TRES ln00001\n\tTEXT @ln40960\nLABEL ln00002\n";
  const std::string end = "TRES ln40960\n\tTEXT\n\t\t\"x\"\n";
  // Stops on a listing that is too short, since the subtraction below would wrap around and substr
  // would throw.
  ASSERT_GT(listing.size(), start.size() + end.size());
  EXPECT_EQ(listing.substr(0, start.size()), start);
  EXPECT_NE(listing.find("\t\t\"see @ln40959\"\n"), std::string::npos);
  EXPECT_EQ(listing.substr(listing.size() - end.size()), end);
}

TEST(Folioread, DamagedRecordsAreReportedAndTheRestIsListed) {
  Bytes hugeOffsets = fixture::TresBytes({"a"});
  hugeOffsets[16] = 0x7F;  // a TOFF length of about two thousand million
  // Claims 0x7FFF = 32,767 texts where the record holds one. The lister must list the one it finds
  // and stop at the end of the data.
  Bytes hugeTextCount = fixture::ObjectBytes(fixture::Object(kKindLabel), {"b"});
  hugeTextCount[8 + 56] = 0x7F;  // textCount, payload offset 56
  hugeTextCount[8 + 57] = 0xFF;
  // The third record is a tag with nothing after it. The fourth is compressed, but record 0 is a
  // text resource and not a pair table, so it cannot be decoded and is skipped.
  std::string image = fixture::Image({hugeOffsets, hugeTextCount, fixture::BytesOf("IHDR"),
                                      fixture::Compressed(fixture::TresBytes({"c"}), fixture::SomePairTable())});
  // The header still counts four records, so these 800 bytes must add nothing to the listing.
  image += std::string(8 * 100, '\xFF');  // junk after the last record
  TempDir dir;
  dir.Write("bad.PDB", image);
  ProgramResult result = Folioread(dir, {"bad", "bad.txt"});
  EXPECT_EQ(result.output, kReadBanner +
                               "Found database 'Doc', 4 records\n"
                               "   0. Found TRES text resource\n"
                               "   1. Found object type LABEL\n"
                               "   2. Found unknown object\n"
                               "   3. Skipping Drawmere image record\n" +
                               kHint);
  // Damage in single records is not a failure of the run.
  EXPECT_EQ(result.exitStatus, 0);
  // The first record keeps its heading but has no TEXT, as its offsets are unusable. Records 2 and
  // 3 leave no trace in the listing.
  EXPECT_EQ(dir.Read("bad.txt"), CommentBlock("Doc") +
                                     "TRES ln0001\n"
                                     "LABEL ln0002\n\tX 5\n\tY 15\n\tTEXT\n\t\t\"b\"\n");
}

}  // namespace
}  // namespace folio
