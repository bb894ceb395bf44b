// End-to-end tests of the long options, --strict, GNU-style messages, folioread -q and a listing on standard output.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "tests/support/program_texts.h"
#include "tests/support/run_program.h"

namespace folio::testing {
namespace {

// Both paths come from macros that must expand to string literals, so a target that does not
// define them fails to compile.
const std::string kBuild = FOLIOBUILD_PATH;
const std::string kRead = FOLIOREAD_PATH;

// X and Y come back as the first two numbers of the progress line, while the name l does not
// survive compilation: kListing shows ln0001 in its place.
const std::string kLabel = "LABEL l\n X 1\n Y 2\n TEXT \"hi\"\n";
const std::string kLabelProgress = "  0) Object Type LABEL at (1,2,150,130)\n";

// The listing of the database that kLabel compiles into as db.pdb.
const std::string kListing =
    "#\n# Vornel folio source file for 'db.pdb'\n# This file generated using folioread.\n#\n\n"
    "LABEL ln0001\n\tX 1\n\tY 2\n\tTEXT\n\t\t\"hi\"\n";
const std::string kListed = "Found database 'db.pdb', 1 records\n   0. Found object type LABEL\n";

// One run: its arguments and input, and everything it must give.
struct Row {
  // Rows are brace-initialised by position, so reordering these fields would shift values in both
  // tables. The adjacent strings would still compile and merely swap their meaning.
  std::vector<std::string> args;
  std::string input;
  std::string output;
  std::string errors;
  int status;
  std::string written;  // the file it leaves beside the fixtures, if any
};

// Runs each row in a fresh directory, so a file left by one row cannot satisfy or spoil another.
// The names in fixtures must be exactly the files that prepare creates, because they are part of
// the directory comparison at the end.
void ExpectRows(const std::string& program, const std::vector<std::string>& fixtures,
                const std::function<void(const TempDir&)>& prepare, const std::vector<Row>& rows) {
  for (const Row& row : rows) {
    TempDir dir;
    prepare(dir);
    std::string described;
    // The joined arguments are attached to each expectation, since a failure inside this loop
    // would otherwise not show which row it belongs to.
    for (const std::string& arg : row.args) described += " " + arg;
    ProgramResult r = RunProgram(program, row.args, row.input, dir.path());
    EXPECT_EQ(r.output, row.output) << described;
    EXPECT_EQ(r.errors, row.errors) << described;
    EXPECT_EQ(r.exitStatus, row.status) << described;
    // The whole directory is compared, so an unexpected file fails a row as surely as a missing
    // one. With fixtures {doc.txt} and written "out.pdb" the directory must hold exactly doc.txt
    // and out.pdb; with written empty, doc.txt alone. Sorting matches the order in which the
    // entries are compared.
    std::vector<std::string> expected = fixtures;
    if (!row.written.empty()) expected.push_back(row.written);
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(dir.Entries(), expected) << described;
  }
}

TEST(FoliobuildOptions, CommandLines) {
  const std::string compiled = kBuildBanner + kPasses + kLabelProgress + "\n";
  const std::string usage = kBuildBanner + kBuildUsage + "\n";
  const std::vector<Row> rows = {
      // --version and --help anywhere; the first of the two wins.
      {{"doc.txt", "out.pdb", "--version"}, "", "foliobuild v4.00\n", "", 0, ""},
      {{"--version", "--help"}, "", "foliobuild v4.00\n", "", 0, ""},
      {{"--help", "--version"}, "", usage, "", 0, ""},
      {{"doc.txt", "out.pdb", "--help"}, "", usage, "", 0, ""},
      {{"--help", "-q"}, "", kBuildUsage + "\n", "", 0, ""},
      // An unknown long option prints the usage and fails.
      // An unknown long option is named, then the usage is printed, and the run fails.
      {{"doc.txt", "out.pdb", "--bogus"}, "", usage, "foliobuild: unrecognized option '--bogus'\n", 2, ""},
      {{"--bogus", "--version"}, "", usage, "foliobuild: unrecognized option '--bogus'\n", 2, ""},
      {{"doc.txt", "out.pdb", "-q", "--"}, "", kBuildUsage + "\n", "foliobuild: unrecognized option '--'\n", 2, ""},
      {{"doc.txt", "out.pdb", "--diagnostics", "--x"},
       "",
       usage,
       "foliobuild: unrecognized option '--diagnostics'\n",
       2,
       ""},
      {{"doc.txt", "out.pdb", "--diagnostics=vim"},
       "",
       usage,
       "foliobuild: unrecognized option '--diagnostics=vim'\n",
       2,
       ""},
      {{"doc.txt", "out.pdb", "--STRICT"}, "", usage, "foliobuild: unrecognized option '--STRICT'\n", 2, ""},
      {{"doc.txt", "--output"}, "", usage, "foliobuild: unrecognized option '--output'\n", 2, ""},
      // A long option takes no position; a quiet switch does unless it is last.
      {{"doc.txt", "--quiet", "out.pdb"}, "", "\n", "", 0, "out.pdb"},
      {{"doc.txt", "out.pdb", "-q", "--strict"}, "", "\n", "", 0, "out.pdb"},
      {{"--strict", "doc.txt", "out.pdb", "--diagnostics=gnu", "-q"}, "", "\n", "", 0, "out.pdb"},
      {{"-q", "doc.txt", "out.pdb", "--strict"}, "", "Can't read text file -q.\n\n", "", 1, ""},
      {{"doc.txt", "--strict", "out", "Name", "--quiet", "-v7"}, "", "\n", "", 0, "out.pdb"},
      {{"doc.txt", "out.pdb", "-v7", "--strict"},
       "",
       kBuildBanner + "Setting format version number to 7.\n" + kPasses + kLabelProgress + "\n",
       "",
       0,
       "out.pdb"},
      {{"doc.txt", "out.pdb", "--diagnostics=legacy"}, "", compiled, "", 0, "out.pdb"},
      {{"doc.txt", "out.pdb", "--diagnostics=gnu", "--diagnostics=legacy"}, "", compiled, "", 0, "out.pdb"},
      {{"doc.txt", "out.pdb", "--diagnostics=gnu"}, "", compiled, "", 0, "out.pdb"},
      // Failures keep status 1 and, in the GNU style, name the source.
      {{"missing.txt", "out.pdb", "-q", "--diagnostics=gnu", "--strict"},
       "",
       "\n",
       "missing.txt: error: Can't read text file missing.txt.\n",
       1,
       ""},
      {{"doc.txt", "nodir/out.pdb", "--diagnostics=gnu", "-q"},
       "",
       "\n",
       "doc.txt: error: Can't create database nodir/out.pdb.\n",
       1,
       ""},
      // Prompts stay on standard output.
      {{"--diagnostics=gnu", "--quiet"},
       "doc.txt\nout\nName\n\n",
       "Enter Name of Source text file (e.g. DataRef.TXT) -> "
       "Enter Name .PDB file to create (e.g. DataRef.PDB) -> "
       "\nEnter Database name appearing on Pilot (up to 30 chars)-> "
       "\nEnter Name of Drawmere .PDB file to import (optional)-> \n",
       "",
       0,
       "out.pdb"},
  };
  ExpectRows(
      kBuild, {"doc.txt"}, [](const TempDir& dir) { dir.Write("doc.txt", kLabel); }, rows);
}

TEST(FoliobuildOptions, VersionSwitchWithLongOptions) {
  TempDir dir;
  dir.Write("doc.txt", kLabel);
  // No database name is given, and -v7 stands where one could be read after the long option has
  // been skipped.
  ProgramResult r = RunProgram(kBuild, {"doc.txt", "--quiet", "out.pdb", "-v7", "--strict"}, "", dir.path());
  EXPECT_EQ(r.output, "\n");
  std::string db = dir.Read("out.pdb");
  // The name is the zero-terminated text at the start of the file. Without a name argument it is
  // the output file name; had the switch taken the third position, this would read "-v7".
  EXPECT_EQ(db.substr(0, db.find('\0')), "out.pdb");  // the version switch is no database name
  // at() throws if the file is too short, so a truncated database fails the test rather than
  // reading out of bounds. The cast keeps the comparison independent of whether char is signed.
  EXPECT_EQ(static_cast<unsigned char>(db.at(88 + 8)), 7);
}

TEST(FoliobuildOptions, StrictFailsOnAnyWarningOrErrorAndStillWritesTheDatabase) {
  struct Case {
    std::string source;
    std::vector<std::string> style;
    int status;
  };
  // Most sources extend kLabel, which already has X, Y and TEXT, so the appended line is what
  // brings the failure. The last one omits those fields instead.
  const Case cases[] = {
      {kLabel, {}, 0},
      {kLabel, {"--diagnostics=gnu"}, 0},
      {kLabel + " BOGUS\n", {}, 2},  // a warning
      {kLabel + " BOGUS\n", {"--diagnostics=gnu"}, 2},
      {kLabel + " LINKS nowhere\n", {}, 2},             // an error
      {kLabel + " X 1/0\n", {"--diagnostics=gnu"}, 2},  // an error without a line feed
      {"LABEL l\n", {}, 2},                             // required fields missing
  };
  for (const Case& c : cases) {
    TempDir dir;
    dir.Write("doc.txt", c.source);
    // The position of --strict matters, because the second run removes it by index. Styles are
    // appended after -q, which stays effective since a long option takes no position.
    std::vector<std::string> args = {"doc.txt", "out.pdb", "--strict", "-q"};
    args.insert(args.end(), c.style.begin(), c.style.end());
    ProgramResult r = RunProgram(kBuild, args, "", dir.path());
    EXPECT_EQ(r.exitStatus, c.status) << c.source;
    // This must be checked before the second run, which writes the same out.pdb and would hide a
    // missing one.
    EXPECT_TRUE(dir.Exists("out.pdb")) << c.source;

    // Without --strict the same run succeeds.
    args.erase(args.begin() + 2);
    EXPECT_EQ(RunProgram(kBuild, args, "", dir.path()).exitStatus, 0) << c.source;
  }
}

// One source that draws every message with a line, some of them in two or
// three passes, and an image database that cannot be opened.
std::string EveryMessage() {
  return "; one of every message\n"
         "BOGUS here\n"
         "TRES t1\n"
         " TEXT \"fine\"\n"
         " X 1/0\n"
         "LIST l1\n"
         " X 2 + zork\n"
         " STYLE LOCKOUT wibble\n"
         " LINKS nosuch\n"
         " COMPRESS\n"
         "PASSWORD p\n"
         " KEY\n"
         "LABEL lb\n"
         " TEXT @nosuch\n"
         "LABEL lc\n"
         " TEXT \"open\n"
         "LABEL ld\n"
         " TEXT \"" +
         std::string(32000, 'x') + "\"\n";
}

TEST(FoliobuildOptions, GnuDiagnosticsEachMessageOnceOnItsLine) {
  TempDir dir;
  dir.Write("every.txt", EveryMessage());
  ProgramResult legacy = RunProgram(kBuild, {"every.txt", "legacy.pdb", "name", "missing.pdb"}, "", dir.path());
  ASSERT_NE(legacy.output.find("Error: divide by 0 on line 5Error: unknown operand zork on line 7"),
            std::string::npos);  // printed in every pass, without a line feed
  ProgramResult r =
      RunProgram(kBuild, {"every.txt", "gnu.pdb", "name", "missing.pdb", "--diagnostics=gnu"}, "", dir.path());
  EXPECT_EQ(r.exitStatus, 0);
  EXPECT_EQ(r.output, kBuildBanner +
                          "Scanning for compressed records...\n"
                          "\nAdding text resources...\n\n"
                          "  1) Text Resource\n"
                          "\nAdding objects...\n\n"
                          "  2) Object Type LIST at (2,15,150,130)\n"
                          "  3) Object Type PASSWORD at (5,15,150,130)\n"
                          "  4) Object Type LABEL at (5,15,150,130)\n"
                          "  5) Object Type LABEL at (5,15,150,130)\n"
                          "  6) Object Type LABEL at (5,15,150,130)\n"
                          "\n");
  EXPECT_EQ(r.errors,
            "every.txt:2: warning: Unknown tag BOGUS found\n"
            "every.txt:5: error: divide by 0\n"
            "every.txt:5: warning: Field X not supported by object TRES\n"
            "every.txt:6: warning: Required field Y missing from object LIST\n"  // at the object's own line
            "every.txt:6: warning: Required field W missing from object LIST\n"
            "every.txt:6: warning: Required field H missing from object LIST\n"
            "every.txt:6: warning: Required field TEXT missing from object LIST\n"
            "every.txt:7: error: unknown operand zork\n"
            "every.txt:8: warning: Style Tag LOCKOUT not supported by object LIST\n"
            "every.txt:8: warning: Unknown Style Tag wibble\n"
            "every.txt:9: error: Link ID nosuch not found\n"
            "every.txt:12: error: Invalid passkey specified\n"
            "every.txt:13: warning: Required field X missing from object LABEL\n"
            "every.txt:13: warning: Required field Y missing from object LABEL\n"
            "every.txt:14: error: Text Resource ID 'nosuch' not found\n"
            "every.txt:15: warning: Required field X missing from object LABEL\n"
            "every.txt:15: warning: Required field Y missing from object LABEL\n"
            "every.txt:16: error: Missing end quote\n"
            "every.txt:17: warning: Required field X missing from object LABEL\n"
            "every.txt:17: warning: Required field Y missing from object LABEL\n"
            "every.txt:18: error: Text record size exceeded\n"
            "every.txt: error: Can't open image database missing.pdb.\n");
  EXPECT_EQ(dir.Read("gnu.pdb"), dir.Read("legacy.pdb"));
}

// Empty lines are no lines to the compiler's own numbering, but an editor counts them.
TEST(FoliobuildOptions, GnuDiagnosticsNameTheLineOfTheFile) {
  TempDir dir;
  dir.Write("blank.txt", "LIST a\r\n\r\n\r\n X 1\r\n\r\n BOGUS 2\n\n\nLABEL b\n X 1\n Y 1\n");
  ProgramResult r = RunProgram(kBuild, {"blank.txt", "blank.pdb", "-q", "--diagnostics=gnu"}, "", dir.path());
  EXPECT_EQ(r.exitStatus, 0);
  EXPECT_EQ(r.errors,
            "blank.txt:1: warning: Required field Y missing from object LIST\n"
            "blank.txt:1: warning: Required field W missing from object LIST\n"
            "blank.txt:1: warning: Required field H missing from object LIST\n"
            "blank.txt:1: warning: Required field TEXT missing from object LIST\n"
            "blank.txt:6: warning: Unknown tag BOGUS found\n"
            "blank.txt:9: warning: Required field TEXT missing from object LABEL\n");
}

TEST(FoliobuildOptions, GnuDiagnosticsOfTheScanningPass) {
  TempDir dir;
  std::string source;
  // The bound is inclusive, so this writes 20482 IDs, t0 to t20481, two more than the maximum of
  // 20480.
  for (int i = 0; i <= 20481; ++i) source += "TRES t" + std::to_string(i) + "\n TEXT \"x\"\n";
  // The space in the name checks that the message prefix gives the file name as it is, without
  // quotes.
  dir.Write("many ids.txt", source);
  ProgramResult r = RunProgram(kBuild, {"many ids.txt", "out.pdb", "-q", "--diagnostics=gnu"}, "", dir.path());
  EXPECT_EQ(r.output, "\n");
  EXPECT_EQ(r.errors, "many ids.txt: error: maximum ID count 20480 exceeded\n");  // printed twice, as one
}

TEST(FolioreadOptions, CommandLines) {
  const std::string usage = kReadBanner + kReadUsage + kHint;
  const std::string listed = kReadBanner + kListed + kHint;
  const std::vector<Row> rows = {
      {{"db.pdb", "out.txt", "--version"}, "", "folioread v4.00\n", "", 0, ""},
      {{"--version", "--help"}, "", "folioread v4.00\n", "", 0, ""},
      {{"--help", "--version"}, "", usage, "", 0, ""},
      {{"db.pdb", "out.txt", "--help"}, "", usage, "", 0, ""},
      {{"db.pdb", "-", "--help"}, "", usage, "", 0, ""},
      {{"--help", "-q"}, "", kReadUsage, "", 0, ""},
      {{"?", "--quiet"}, "", kReadUsage, "", 0, ""},
      {{"db.pdb", "out.txt", "--bogus"}, "", usage, "folioread: unrecognized option '--bogus'\n", 2, ""},
      {{"--", "db.pdb", "out.txt"}, "", usage, "folioread: unrecognized option '--'\n", 2, ""},
      {{"--quiet", "db.pdb", "out.txt", "--strict"},
       "",
       kReadUsage,
       "folioread: unrecognized option '--strict'\n",
       2,
       ""},
      {{"db.pdb", "-", "--bogus"}, "", usage, "folioread: unrecognized option '--bogus'\n", 2, ""},
      {{"db.pdb", "out.txt"}, "", listed, "", 0, "out.txt"},
      {{"db.pdb", "--quiet", "out.txt"}, "", "", "", 0, "out.txt"},
      {{"db.pdb", "out.txt", "-q"}, "", "", "", 0, "out.txt"},
      // A quiet switch that is not last keeps its position; "/q" is a path.
      {{"-q", "db.pdb", "out.txt"}, "", "Error: Can't read file -q.PDB\n", "", 1, ""},
      {{"db.pdb", "-q"}, "out.txt\n", kOutputPrompt, "", 0, "out.txt"},
      {{"/qx/db.pdb", "out.txt"}, "", kReadBanner + "Error: Can't read file /qx/db.PDB\n" + kHint, "", 1, ""},
      // "-" for the output: the listing alone on standard output.
      {{"db.pdb", "-"}, "", kListing, listed, 0, ""},
      {{"db.pdb", "-", "-q"}, "", kListing, "", 0, ""},
      {{"--quiet", "db.pdb", "-", "--version"}, "", "folioread v4.00\n", "", 0, ""},
      {{"nosuch", "-"}, "", "", kReadBanner + "Error: Can't read file nosuch.PDB\n" + kHint, 1, ""},
  };
  ExpectRows(
      kRead, {"db.pdb", "doc.txt"},
      [](const TempDir& dir) {
        dir.Write("doc.txt", kLabel);
        ASSERT_EQ(RunProgram(kBuild, {"doc.txt", "db.pdb", "-q"}, "", dir.path()).exitStatus, 0);
      },
      rows);
  TempDir dir;
  dir.Write("doc.txt", kLabel);
  RunProgram(kBuild, {"doc.txt", "db.pdb", "-q"}, "", dir.path());
  RunProgram(kRead, {"db.pdb", "out.txt", "-q"}, "", dir.path());
  EXPECT_EQ(dir.Read("out.txt"), kListing);
}

TEST(FolioreadOptions, QuietLeavesThePasswordPromptAndTheRefusal) {
  TempDir dir;
  dir.Write("doc.txt", "PASSWORD p\n KEY open sesame\n" + kLabel);
  ASSERT_EQ(RunProgram(kBuild, {"doc.txt", "db.pdb", "-q"}, "", dir.path()).exitStatus, 0);
  // The listing occupies standard output here, so the prompt has to appear on the error stream
  // even in a quiet run.
  ProgramResult r = RunProgram(kRead, {"db.pdb", "-", "--quiet"}, "open sesame\n", dir.path());
  EXPECT_EQ(r.errors, "Enter Password to unlock this doc: ");
  EXPECT_EQ(r.exitStatus, 0);
  // The listing's own first line comes first, which shows that no prompt was mixed into it.
  EXPECT_EQ(r.output.substr(0, 2), "#\n");
  // With a file as output the prompt and the refusal go to standard output, and the refused run
  // leaves no out.txt behind.
  r = RunProgram(kRead, {"db.pdb", "out.txt", "-q"}, "wrong\n", dir.path());
  EXPECT_EQ(r.output, "Enter Password to unlock this doc: Password Incorrect.  Program ending.");
  EXPECT_EQ(r.exitStatus, 255);
  EXPECT_FALSE(dir.Exists("out.txt"));
}

// A folio whose listing is far larger than a pipe holds.
void CompileLargeFolio(const TempDir& dir) {
  std::string source;
  for (int i = 0; i < 2000; ++i) {
    // The texts alone come to 2000 * 600 = 1,200,000 characters, which also keeps the recompiled
    // database above the 1,000,000 bytes that a later test requires.
    source += "LABEL l" + std::to_string(i) + "\n X 1\n Y 2\n TEXT \"" + std::string(600, 'a') + "\"\n";
  }
  dir.Write("big.txt", source);
  // A failure here returns from this helper but not from the calling test, which goes on without a
  // usable big.pdb.
  ASSERT_EQ(RunProgram(kBuild, {"big.txt", "big.pdb", "-q"}, "", dir.path()).exitStatus, 0);
}

TEST(FolioreadOptions, ListingOnStandardOutputCompilesBackLikeAListingToAFile) {
  TempDir dir;
  CompileLargeFolio(dir);
  ProgramResult toFile = RunProgram(kRead, {"big.pdb", "file.txt", "-q"}, "", dir.path());
  ASSERT_EQ(toFile.exitStatus, 0);
  ProgramResult toOutput = RunProgram(kRead, {"big.pdb", "-"}, "", dir.path());
  ASSERT_EQ(toOutput.exitStatus, 0);
  EXPECT_EQ(toOutput.output, dir.Read("file.txt"));
  EXPECT_EQ(toOutput.errors.substr(0, kReadBanner.size()), kReadBanner);
  dir.Write("piped.txt", toOutput.output);
  // Both builds get the name "Big", since a name taken from the output file would differ between
  // the two databases.
  ASSERT_EQ(RunProgram(kBuild, {"file.txt", "from-file.pdb", "Big", "-q"}, "", dir.path()).exitStatus, 0);
  ASSERT_EQ(RunProgram(kBuild, {"piped.txt", "from-pipe.pdb", "Big", "-q"}, "", dir.path()).exitStatus, 0);
  const std::string fromFile = dir.Read("from-file.pdb");
  // Guards the comparison below, which two empty or cut-off files could otherwise pass.
  ASSERT_GT(fromFile.size(), 1000000u);
  // Comparing inside EXPECT_TRUE keeps a failure from printing more than a megabyte of binary
  // data.
  EXPECT_TRUE(fromFile == dir.Read("from-pipe.pdb"));
}

// The listing goes to standard output in whole pieces of a mebibyte or more,
// each ending with an object: a run refused at a password later on has
// printed exactly the objects of its first pieces.
TEST(FolioreadOptions, ARefusalPartWayLeavesTheListingsFirstMebibyteOfWholeObjects) {
  TempDir dir;
  std::string source;
  // The texts alone are 6000 * 294 = 1,764,000 bytes, more than a mebibyte (1,048,576), so the
  // first piece is complete before the PASSWORD object at the end is reached.
  for (int i = 0; i < 6000; ++i) source += "LABEL\n X 1\n Y 1\n TEXT \"" + std::string(294, 'x') + "\"\n";
  dir.Write("big.txt", source + "PASSWORD\n KEY open sesame\n TEXT \"locked\"\n");
  ASSERT_EQ(RunProgram(kBuild, {"big.txt", "big.pdb", "-q"}, "", dir.path()).exitStatus, 0);
  ASSERT_EQ(RunProgram(kRead, {"big.pdb", "full.txt", "-q"}, "open sesame\n", dir.path()).exitStatus, 0);
  const std::string listing = dir.Read("full.txt");
  // Searching from offset 1,048,576 finds the line feed before the first LABEL that starts beyond
  // it. Adding 1 keeps that line feed in the piece, which then ends exactly between two objects.
  const std::size_t firstPiece = listing.find("\nLABEL ", std::size_t{1} << 20) + 1;
  // If nothing is found, npos + 1 wraps to 0 and this stops the test before an empty prefix is
  // compared.
  ASSERT_GT(firstPiece, 1u);
  ProgramResult refused = RunProgram(kRead, {"big.pdb", "-", "-q"}, "wrong\n", dir.path());
  EXPECT_EQ(refused.exitStatus, 255);
  EXPECT_TRUE(refused.output == listing.substr(0, firstPiece)) << refused.output.size() << " " << firstPiece;
}

TEST(FolioreadOptions, AListingIntoAPipeClosedEarlyIsAWriteError) {
  if (!IsPosixSystem()) GTEST_SKIP() << "POSIX-only: a shell pipe into head";
  TempDir dir;
  CompileLargeFolio(dir);
  dir.Write("doc.txt", kLabel);
  ASSERT_EQ(RunProgram(kBuild, {"doc.txt", "db.pdb", "-q"}, "", dir.path()).exitStatus, 0);
  const std::string script =
      "\"$@\" big.pdb - 2>big.err | head -1; echo ${PIPESTATUS[0]} >big.status; "
      "\"$@\" db.pdb - -q 2>small.err | head -1; echo ${PIPESTATUS[0]} >small.status; "
      "\"$@\" db.pdb - -q 2>closed.err >&-; echo $? >closed.status";
  std::vector<std::string> shell = {"-c", script, "bash"};
  for (const std::string& word : BuiltProgramCommand(kRead)) shell.push_back(word);
  ProgramResult r = RunProgram("/bin/bash", shell, "", dir.path());
  EXPECT_EQ(r.output, "#\n#\n");
  EXPECT_EQ(dir.Read("big.status"), "1\n");  // not killed by the closed pipe
  const std::string err = dir.Read("big.err");
  const std::string tail = kHint + "folioread: write error on standard output\n";
  ASSERT_GE(err.size(), tail.size());
  EXPECT_EQ(err.substr(err.size() - tail.size()), tail);
  EXPECT_EQ(dir.Read("small.status"), "0\n");  // the reader took the whole listing before it left
  EXPECT_EQ(dir.Read("small.err"), "");
  EXPECT_EQ(dir.Read("closed.status"), "1\n");
  EXPECT_EQ(dir.Read("closed.err"), "folioread: write error on standard output\n");
}

}  // namespace
}  // namespace folio::testing
