// End-to-end tests of foliobuild: names and extensions, switches, usage, prompts, directives, failures.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

#include "container/pdb_container.h"
#include "tests/support/fixture_database.h"
#include "tests/support/large_folio.h"
#include "tests/support/program_texts.h"
#include "tests/support/run_program.h"

namespace folio::testing {
namespace {

const std::string kBuild = FOLIOBUILD_PATH;

const std::string kLabel = "LABEL l\n X 1\n Y 2\n TEXT \"hi\"\n";

std::string NameOf(const std::string& image) { return image.substr(0, image.find('\0')); }

// A small image database of three one-byte records: A, B, C.
std::string ImageDatabase() {
  Database db("Art", "Dmre", "Pnt ");
  for (char c : std::string("ABC")) db.AppendRecord(folio::Bytes{static_cast<std::uint8_t>(c)});
  Bytes image = db.Image();
  return std::string(image.begin(), image.end());
}

TEST(FoliobuildStartup, EmptySourceGivesEightyBytes) {
  TempDir dir;
  dir.Write("doc.txt", "; no objects\n");
  ProgramResult r = RunProgram(kBuild, {"doc.txt", "Doc.PDB"}, "", dir.path());
  EXPECT_EQ(r.output, kBuildBanner + kPasses + "\n");
  EXPECT_EQ(r.exitStatus, 0);
  std::string db = dir.Read("Doc.pdb");
  ASSERT_EQ(db.size(), 80u);
  EXPECT_EQ(NameOf(db), "Doc.PDB");
  EXPECT_EQ(db.substr(32, 48), std::string("\x00\x08\x00\x00\x33\xB8\xBD\xA5\x33\xB8\xBD\xA5\x33\xB8\xBD\xA5"
                                           "\x00\x00\x00\x01\x00\x00\x00\x00\x00\x00\x00\x00VfolVrnl"
                                           "\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00",
                                           48));
  EXPECT_EQ(dir.Entries(), (std::vector<std::string>{"Doc.pdb", "doc.txt"}));  // no scratch file left
}

TEST(FoliobuildStartup, OutputNamesAndDatabaseNames) {
  struct Case {
    std::vector<std::string> args;
    std::string file;
    std::string name;
  } cases[] = {
      {{"doc.txt", "Doc.PDB"}, "Doc.pdb", "Doc.PDB"},
      {{"doc.txt", "out"}, "out.pdb", "out"},
      {{"doc.txt", ".pdb"}, ".pdb.pdb", ".pdb"},
      {{"doc.txt", "o.pdb", "My Folio"}, "o.pdb", "My Folio"},
      {{"doc.txt", "o.pdb", "-x"}, "o.pdb", "o.pdb"},
      {{"doc.txt", "o.pdb", std::string(40, 'n')}, "o.pdb", std::string(31, 'n')},
      {{"doc.txt", "o.pdb", "/v7"}, "o.pdb", "o.pdb"},
  };
  for (const Case& c : cases) {
    TempDir dir;
    dir.Write("doc.txt", "");
    ProgramResult r = RunProgram(kBuild, c.args, "", dir.path());
    EXPECT_EQ(r.exitStatus, 0);
    ASSERT_TRUE(dir.Exists(c.file)) << c.args[1];
    EXPECT_EQ(NameOf(dir.Read(c.file)), c.name);
  }
}

TEST(FoliobuildStartup, QuietSwitchAndImageDatabase) {
  TempDir dir;
  dir.Write("doc.txt", kLabel);
  dir.Write("art.pdb", ImageDatabase());
  ProgramResult r = RunProgram(kBuild, {"doc.txt", "out.pdb", "My Folio", "art.pdb", "-q"}, "", dir.path());
  EXPECT_EQ(r.output, "\n");
  Bytes db = fixture::BytesOf(dir.Read("out.pdb"));
  ASSERT_EQ(ReadDatabaseHeader(db).recordCount, 4);
  EXPECT_EQ(RecordBytes(db, 1)[0], 'C');
  EXPECT_EQ(RecordBytes(db, 3)[0], 'A');

  // In front, the switch still makes the run quiet but is taken as the source path.
  r = RunProgram(kBuild, {"/q", "doc.txt", "out.pdb"}, "", dir.path());
  EXPECT_EQ(r.output, "Can't read text file /q.\n\n");
  EXPECT_EQ(r.exitStatus, 1);
  EXPECT_FALSE(dir.Exists("doc.txt.pdb"));
}

TEST(FoliobuildStartup, VersionSwitch) {
  TempDir dir;
  dir.Write("doc.txt", kLabel);
  ProgramResult r = RunProgram(kBuild, {"doc.txt", "out.pdb", "-v7"}, "", dir.path());
  EXPECT_EQ(r.output, kBuildBanner + "Setting format version number to 7.\n" + kPasses +
                          "  0) Object Type LABEL at (1,2,150,130)\n\n");
  std::string db = dir.Read("out.pdb");
  EXPECT_EQ(NameOf(db), "out.pdb");
  EXPECT_EQ(static_cast<unsigned char>(db[88 + 8]), 7);

  r = RunProgram(kBuild, {"doc.txt", "out.pdb", "-v262", "-q"}, "", dir.path());
  EXPECT_EQ(r.output, "\n");
  EXPECT_EQ(static_cast<unsigned char>(dir.Read("out.pdb")[88 + 8]), 6);  // low eight bits of 262
  for (std::string zero : {"-v0", "-v", "/vx"}) {
    r = RunProgram(kBuild, {"doc.txt", "out.pdb", zero}, "", dir.path());
    EXPECT_EQ(r.output.find("Setting"), std::string::npos) << zero;
    EXPECT_EQ(static_cast<unsigned char>(dir.Read("out.pdb")[88 + 8]), 6) << zero;
  }
}

TEST(FoliobuildStartup, UsageRequestsAndVersion) {
  for (std::string arg : {"?", "-?", "x?", "-h", "--help"}) {
    TempDir dir;
    ProgramResult r = RunProgram(kBuild, {arg, "b"}, "", dir.path());
    EXPECT_EQ(r.output, kBuildBanner + kBuildUsage + "\n") << arg;
    EXPECT_EQ(r.exitStatus, 0);
    EXPECT_TRUE(dir.Entries().empty());
  }
  EXPECT_EQ(RunProgram(kBuild, {"?", "-q"}).output, kBuildUsage + "\n");
  EXPECT_EQ(RunProgram(kBuild, {"--version", "-q"}).output, "foliobuild v4.00\n");

  TempDir dir;  // "/h" is a source path
  ProgramResult r = RunProgram(kBuild, {"/h", "o"}, "", dir.path());
  EXPECT_EQ(r.output, kBuildBanner + "Can't read text file /h.\n\n");
}

TEST(FoliobuildStartup, PromptsInOrder) {
  TempDir dir;
  dir.Write("doc.txt", kLabel);
  ProgramResult r = RunProgram(kBuild, {"-q"}, "doc.txt\nout\nMy Folio\n\n", dir.path());
  EXPECT_EQ(r.output,
            "Enter Name of Source text file (e.g. DataRef.TXT) -> "
            "Enter Name .PDB file to create (e.g. DataRef.PDB) -> "
            "\nEnter Database name appearing on Pilot (up to 30 chars)-> "
            "\nEnter Name of Drawmere .PDB file to import (optional)-> \n");
  EXPECT_EQ(NameOf(dir.Read("out.pdb")), "My Folio");

  // With the source on the command line there is no image prompt; an answer
  // that ends in .PDB keeps its case, and a CR before the LF is no part of it.
  r = RunProgram(kBuild, {"doc.txt", "-q"}, "Out.PDB\r\nName\n", dir.path());
  EXPECT_EQ(r.output,
            "Enter Name .PDB file to create (e.g. DataRef.PDB) -> "
            "\nEnter Database name appearing on Pilot (up to 30 chars)-> \n");
  EXPECT_EQ(NameOf(dir.Read("Out.PDB")), "Name");

  // The end of the input gives empty answers: a database without a name.
  r = RunProgram(kBuild, {"doc.txt", "-q"}, "nameless\n", dir.path());
  EXPECT_EQ(r.exitStatus, 0);
  EXPECT_EQ(NameOf(dir.Read("nameless.pdb")), "");
}

// No output name at all is an error, whichever way it came about; nothing
// more is asked and nothing is written.
TEST(FoliobuildStartup, EmptyOutputNamesWriteNothing) {
  const std::string outputPrompt = "Enter Name .PDB file to create (e.g. DataRef.PDB) -> ";
  const std::string refused = "Error: No output file name.\n\n";
  struct Case {
    std::vector<std::string> args;
    std::string input;
    std::string output;
  } cases[] = {
      {{"doc.txt", "-q"}, "", outputPrompt + refused},    // the end of the input at the prompt
      {{"doc.txt", "-q"}, "\n", outputPrompt + refused},  // an empty answer
      {{"-q"}, "doc.txt\n\nName\n", "Enter Name of Source text file (e.g. DataRef.TXT) -> " + outputPrompt + refused},
      {{"empty.txt", "-q"}, "", outputPrompt + refused},  // an OUTFILE directive with an empty value
      {{"doc.txt", "", "-q"}, "", refused},
      {{"doc.txt", "", "Name", "-q"}, "", refused},
      {{"doc.txt", "--output=", "--quiet"}, "", refused},
      {{"doc.txt", "--output="}, "", kBuildBanner + refused},
  };
  for (const Case& c : cases) {
    TempDir dir;
    dir.Write("doc.txt", kLabel);
    dir.Write("empty.txt", "OUTFILE \"\"\n" + kLabel);
    ProgramResult r = RunProgram(kBuild, c.args, c.input, dir.path());
    EXPECT_EQ(r.output, c.output) << c.args[0] << " " << c.input;
    EXPECT_EQ(r.errors, "");
    EXPECT_EQ(r.exitStatus, 1);
    EXPECT_EQ(dir.Entries(), (std::vector<std::string>{"doc.txt", "empty.txt"}));
  }
}

// --output names the output in place of OUTFILE; the source's OUTNAME and
// PNTFILE still count, and nothing is asked but a source not named.
TEST(FoliobuildStartup, OutputOptionKeepsTheOtherDirectives) {
  const std::string usage = kBuildBanner + kBuildUsage + "\n";
  struct Case {
    std::vector<std::string> args;
    std::string input;
    std::string output;
    std::string errors;
    int status;
    std::string file;  // written, besides the fixtures
    std::string name;  // of the database written
    int records;
  } cases[] = {
      {{"--output=o.pdb", "dir.txt", "--quiet"}, "", "\n", "", 0, "o.pdb", "My Folio", 4},
      {{"dir.txt", "--output=sub/O.PDB", "--quiet"}, "", "\n", "", 0, "sub/O.PDB", "My Folio", 4},
      {{"--output=o", "doc.txt", "--quiet"}, "", "\n", "", 0, "o.pdb", "o", 1},
      {{"--output=a.pdb", "--output=b.pdb", "doc.txt", "--quiet"}, "", "\n", "", 0, "b.pdb", "b.pdb", 1},
      {{"--output=o.pdb", "--quiet"},
       "dir.txt\n",
       "Enter Name of Source text file (e.g. DataRef.TXT) -> \n",
       "",
       0,
       "o.pdb",
       "My Folio",
       4},
      {{"--output=o.pdb", "doc.txt", "x.pdb"},
       "",
       usage,
       "foliobuild: both --output and the argument 'x.pdb' name the output\n",
       2,
       "",
       "",
       0},
      {{"--output=o.pdb", "nosuch.txt", "--quiet"}, "", "Can't read text file nosuch.txt.\n\n", "", 1, "", "", 0},
  };
  for (const Case& c : cases) {
    TempDir dir;
    ASSERT_TRUE(MakeDirectory(dir.File("sub"), 0755));
    dir.Write("art.pdb", ImageDatabase());
    dir.Write("doc.txt", kLabel);
    dir.Write("dir.txt", "OUTFILE first.pdb\n" + kLabel + "OUTNAME \"My Folio\"\nPNTFILE art.pdb\n");
    ProgramResult r = RunProgram(kBuild, c.args, c.input, dir.path());
    EXPECT_EQ(r.output, c.output) << c.args[0];
    EXPECT_EQ(r.errors, c.errors) << c.args[0];
    EXPECT_EQ(r.exitStatus, c.status) << c.args[0];
    std::vector<std::string> entries = {"art.pdb", "dir.txt", "doc.txt", "sub"};
    if (!c.file.empty() && c.file.find('/') == std::string::npos) entries.push_back(c.file);
    std::sort(entries.begin(), entries.end());
    EXPECT_EQ(dir.Entries(), entries) << c.args[0];
    if (c.file.empty()) continue;
    const std::string db = dir.Read(c.file);
    EXPECT_EQ(NameOf(db), c.name) << c.args[0];
    EXPECT_EQ(ReadDatabaseHeader(fixture::BytesOf(db)).recordCount, c.records) << c.args[0];
  }
}

// A source named "-" on the command line is read from standard input, in
// every mode; a file of that name is not looked at.
TEST(FoliobuildStartup, SourceFromStandardInput) {
  TempDir dir;
  dir.Write("art.pdb", ImageDatabase());
  dir.Write("doc.txt", kLabel);
  dir.Write("dir.txt", "OUTFILE fromdir.pdb\n" + kLabel + "OUTNAME \"My Folio\"\nPNTFILE art.pdb\n");
  dir.Write("-", "LABEL not read\n");
  ASSERT_EQ(RunProgram(kBuild, {"doc.txt", "file.pdb", "Doc", "-q"}, "", dir.path()).exitStatus, 0);
  ASSERT_EQ(RunProgram(kBuild, {"dir.txt", "-q"}, "", dir.path()).exitStatus, 0);
  ASSERT_EQ(std::rename(dir.File("fromdir.pdb").c_str(), dir.File("fromfile.pdb").c_str()), 0);

  ProgramResult r = RunProgram(kBuild, {"-", "stdin.pdb", "Doc", "-q"}, kLabel, dir.path());
  EXPECT_EQ(r.output, "\n");
  EXPECT_EQ(r.exitStatus, 0);
  EXPECT_TRUE(dir.Read("stdin.pdb") == dir.Read("file.pdb"));

  // From its directives, which leave nothing to ask.
  r = RunProgram(kBuild, {"-", "-q"}, dir.Read("dir.txt"), dir.path());
  EXPECT_EQ(r.output, "\n");
  EXPECT_TRUE(dir.Read("fromdir.pdb") == dir.Read("fromfile.pdb"));
  r = RunProgram(kBuild, {"--output=option.pdb", "-", "--quiet"}, dir.Read("dir.txt"), dir.path());
  EXPECT_EQ(r.output, "\n");
  EXPECT_TRUE(dir.Read("option.pdb") == dir.Read("fromfile.pdb"));

  // The source used up the input: a prompt after it meets its end.
  r = RunProgram(kBuild, {"-", "-q"}, kLabel, dir.path());
  EXPECT_EQ(r.output, "Enter Name .PDB file to create (e.g. DataRef.PDB) -> Error: No output file name.\n\n");
  EXPECT_EQ(r.exitStatus, 1);

  // Messages in the GNU style name it as compilers do.
  r = RunProgram(kBuild, {"-", "gnu.pdb", "--diagnostics=gnu", "-q"}, "LABEL l\n\n BOGUS\n X 1\n Y 2\n TEXT \"\"\n",
                 dir.path());
  EXPECT_EQ(r.errors, "<stdin>:3: warning: Unknown tag BOGUS found\n");
  EXPECT_EQ(r.exitStatus, 0);
  EXPECT_EQ(dir.Read("-"), "LABEL not read\n");

  // Standard input that cannot be read, a directory or closed, is a source that cannot be read.
  if (!IsPosixSystem()) GTEST_SKIP() << "POSIX-only: the shell's redirections of standard input";
  for (const char* redirection : {"< .", "<&-"}) {
    std::vector<std::string> shellArgs = {"-c", std::string("exec \"$@\" - unread.pdb -q ") + redirection, "sh"};
    for (const std::string& word : BuiltProgramCommand(kBuild)) shellArgs.push_back(word);
    r = RunProgram("/bin/sh", shellArgs, "", dir.path());
    EXPECT_EQ(r.output, "Can't read text file -.\n\n") << redirection;
    EXPECT_EQ(r.exitStatus, 1) << redirection;
    EXPECT_FALSE(dir.Exists("unread.pdb")) << redirection;
  }
}

// A source named by a path that can be read only once, such as a pipe, is
// read once: for its directives, for the line numbers of messages and for
// the compilation alike, so the database holds what the source does.
TEST(FoliobuildStartup, SourceThatCanBeReadOnlyOnce) {
  if (!IsPosixSystem()) GTEST_SKIP() << "POSIX-only: /dev/stdin";
  TempDir dir;
  dir.Write("doc.txt", kLabel);
  dir.Write("dir.txt", "OUTFILE fromdir.pdb\nOUTNAME Doc\n" + kLabel);
  ASSERT_EQ(RunProgram(kBuild, {"doc.txt", "file.pdb", "Doc", "-q"}, "", dir.path()).exitStatus, 0);
  ASSERT_EQ(RunProgram(kBuild, {"dir.txt", "-q"}, "", dir.path()).exitStatus, 0);
  ASSERT_EQ(std::rename(dir.File("fromdir.pdb").c_str(), dir.File("fromfile.pdb").c_str()), 0);

  // Standard input is a pipe here, and /dev/stdin names it.
  ProgramResult r = RunProgram(kBuild, {"/dev/stdin", "-q"}, dir.Read("dir.txt"), dir.path());
  EXPECT_EQ(r.output, "\n");
  EXPECT_EQ(r.exitStatus, 0);
  EXPECT_TRUE(dir.Read("fromdir.pdb") == dir.Read("fromfile.pdb"));
  r = RunProgram(kBuild, {"/dev/stdin", "gnu.pdb", "Doc", "--diagnostics=gnu", "-q"}, kLabel, dir.path());
  EXPECT_EQ(r.output, "\n");
  EXPECT_EQ(r.errors, "");
  EXPECT_EQ(r.exitStatus, 0);
  EXPECT_TRUE(dir.Read("gnu.pdb") == dir.Read("file.pdb"));
}

TEST(FoliobuildStartup, Directives) {
  TempDir dir;
  dir.Write("art.pdb", ImageDatabase());
  dir.Write("doc.txt",
            "OUTFILE first.pdb\n"
            "  outfile out.PDB\n" +
                kLabel +
                "OUTNAME \"My Folio\" trailing\n"
                "PNTFILE art.pdb\n");
  ProgramResult r = RunProgram(kBuild, {"doc.txt", "-q"}, "", dir.path());
  EXPECT_EQ(r.output, "\n");
  Bytes db = fixture::BytesOf(dir.Read("out.PDB"));
  EXPECT_EQ(NameOf(dir.Read("out.PDB")), "My Folio");
  EXPECT_EQ(ReadDatabaseHeader(db).recordCount, 4);
  EXPECT_FALSE(dir.Exists("first.pdb"));

  // On the command line the directives have no effect.
  r = RunProgram(kBuild, {"doc.txt", "cmd.pdb", "-q"}, "", dir.path());
  EXPECT_EQ(NameOf(dir.Read("cmd.pdb")), "cmd.pdb");
  EXPECT_EQ(ReadDatabaseHeader(fixture::BytesOf(dir.Read("cmd.pdb"))).recordCount, 1);

  // A directive value with one double quote stays as read; a quoted name is cut to 31.
  dir.Write("two.txt", "OUTFILE two\nOUTNAME \"half\nPNTFILE \"\"\n");
  r = RunProgram(kBuild, {"two.txt", "-q"}, "", dir.path());
  EXPECT_EQ(r.output, "\n");
  EXPECT_EQ(NameOf(dir.Read("two.pdb")), "\"half");
  dir.Write("long.txt", "OUTFILE long\nOUTNAME \"" + std::string(40, 'x') + " y\"\n");
  r = RunProgram(kBuild, {"long.txt", "-q"}, "\n", dir.path());
  EXPECT_EQ(NameOf(dir.Read("long.pdb")), std::string(31, 'x'));
}

TEST(FoliobuildStartup, FailuresLeaveExistingOutputsAlone) {
  TempDir dir;
  dir.Write("out.pdb", "precious");
  ProgramResult r = RunProgram(kBuild, {"missing.txt", "out.pdb"}, "", dir.path());
  EXPECT_EQ(r.output, kBuildBanner + "Can't read text file missing.txt.\n\n");
  EXPECT_EQ(r.exitStatus, 1);
  EXPECT_EQ(dir.Read("out.pdb"), "precious");
  EXPECT_EQ(dir.Entries(), (std::vector<std::string>{"out.pdb"}));

  dir.Write("doc.txt", kLabel);
  r = RunProgram(kBuild, {"doc.txt", "nodir/out.pdb", "-q"}, "", dir.path());
  EXPECT_EQ(r.output, "Can't create database nodir/out.pdb.\n\n");
  EXPECT_EQ(r.exitStatus, 1);

  // Warnings and errors in the source do not make the run a failure.
  dir.Write("bad.txt", "LIST\n BOGUS\n");
  r = RunProgram(kBuild, {"bad.txt", "bad", "-q"}, "", dir.path());
  EXPECT_EQ(r.exitStatus, 0);
  EXPECT_TRUE(dir.Exists("bad.pdb"));
}

// The ".pdb" ending is added to a device's name as to any other: a link
// named without it gives a new file beside the link, one named with it
// reaches the device, here standard output.
TEST(FoliobuildStartup, DeviceNamesGetThePdbEndingToo) {
  if (!IsPosixSystem()) GTEST_SKIP() << "POSIX-only: links to /dev/stdout";
  TempDir dir;
  dir.Write("doc.txt", kLabel);
  ASSERT_TRUE(MakeSymlink("/dev/stdout", dir.File("stdout")));
  ProgramResult r = RunProgram(kBuild, {"doc.txt", "stdout", "-q"}, "", dir.path());
  EXPECT_EQ(r.output, "\n");
  EXPECT_EQ(NameOf(dir.Read("stdout.pdb")), "stdout");
  EXPECT_EQ(dir.Entries(), (std::vector<std::string>{"doc.txt", "stdout", "stdout.pdb"}));

  ASSERT_EQ(std::rename(dir.File("stdout.pdb").c_str(), dir.File("file.pdb").c_str()), 0);
  ASSERT_TRUE(MakeSymlink("/dev/stdout", dir.File("dev.pdb")));
  r = RunProgram(kBuild, {"doc.txt", "dev", "stdout", "-q"}, "", dir.path());
  EXPECT_TRUE(r.output == dir.Read("file.pdb") + "\n");
  EXPECT_EQ(dir.Entries(), (std::vector<std::string>{"dev.pdb", "doc.txt", "file.pdb", "stdout"}));
}

// No scratch file has a fixed name: two compilations interleaved in one
// directory each write their own database.
TEST(FoliobuildStartup, RunsMayShareADirectory) {
  TempDir dir;
  dir.Write("big.txt", LargeFolio(3000));
  ASSERT_EQ(RunProgram(kBuild, {"big.txt", "alone.pdb", "Big", "-q"}, "", dir.path()).exitStatus, 0);
  const std::string alone = dir.Read("alone.pdb");
  {
    RunningProgram a(kBuild, {"big.txt", "a.pdb", "Big"}, dir.path());
    RunningProgram b(kBuild, {"big.txt", "b.pdb", "Big"}, dir.path());
    // Each waits on its full pipe in the middle of its objects.
    ASSERT_TRUE(a.ReadUntil("Adding objects"));
    ASSERT_TRUE(b.ReadUntil("Adding objects"));
    a.ReadToEnd();
    b.ReadToEnd();
    EXPECT_EQ(a.Wait(), 0);
    EXPECT_EQ(b.Wait(), 0);
  }
  EXPECT_TRUE(dir.Read("a.pdb") == alone);
  EXPECT_TRUE(dir.Read("b.pdb") == alone);
  EXPECT_EQ(dir.Entries(), (std::vector<std::string>{"a.pdb", "alone.pdb", "b.pdb", "big.txt"}));
}

// File names are taken whole, also past 255 characters.
TEST(FoliobuildStartup, LongPathsAreTakenWhole) {
  if (!IsPosixSystem()) GTEST_SKIP() << "POSIX-only: paths past 260 characters, which Windows takes only when told to";
  TempDir dir;
  const std::string sub = std::string(200, 'a') + "/" + std::string(200, 'b');
  ASSERT_TRUE(MakeDirectory(dir.File(sub.substr(0, 200)), 0755));
  ASSERT_TRUE(MakeDirectory(dir.File(sub), 0755));
  dir.Write(sub + "/doc.txt", kLabel);
  ProgramResult r = RunProgram(kBuild, {sub + "/doc.txt", sub + "/out", "Doc", "-q"}, "", dir.path());
  EXPECT_EQ(r.output, "\n");
  EXPECT_EQ(NameOf(dir.Read(sub + "/out.pdb")), "Doc");
  r = RunProgram(FOLIOREAD_PATH, {sub + "/out.pdb", sub + "/out.txt"}, "", dir.path());
  EXPECT_EQ(r.exitStatus, 0) << r.output;
  EXPECT_NE(dir.Read(sub + "/out.txt").find("LABEL ln0001\n"), std::string::npos);
}

TEST(FoliobuildWriteFailures, FullDeviceAndFileSizeLimit) {
  if (!IsPosixSystem()) GTEST_SKIP() << "POSIX-only: /dev/full and the shell's file-size limit";
  TempDir dir;
  dir.Write("doc.txt", kLabel);
  // Through a link to a full device: the write fails and is reported.
  ASSERT_TRUE(MakeSymlink("/dev/full", dir.File("full.pdb")));
  ProgramResult r = RunProgram(kBuild, {"doc.txt", "full.pdb", "-q"}, "", dir.path());
  EXPECT_EQ(r.output, "Can't create database full.pdb.\n\n");
  EXPECT_EQ(r.exitStatus, 1);

  // A file system that takes no more than 1 KiB: the existing output stays,
  // and the temporary file is gone.
  dir.Write("big.txt", std::string(kLabel) + " TEXT \"" + std::string(3000, 'x') + "\"\n");
  dir.Write("big.pdb", "precious");
  std::vector<std::string> limited = {"-c", "trap '' XFSZ; ulimit -f 1; exec \"$@\" big.txt big.pdb -q", "bash"};
  for (const std::string& word : folio::testing::BuiltProgramCommand(kBuild)) limited.push_back(word);
  r = RunProgram("/bin/bash", limited, "", dir.path());
  EXPECT_EQ(r.output, "Can't create database big.pdb.\n\n");
  EXPECT_EQ(r.exitStatus, 1);
  EXPECT_EQ(dir.Read("big.pdb"), "precious");
  EXPECT_EQ(dir.Entries(), (std::vector<std::string>{"big.pdb", "big.txt", "doc.txt", "full.pdb"}));
}

TEST(FoliobuildWriteFailures, DirectoryWithoutWritePermission) {
  if (!CanRunUnprivileged()) GTEST_SKIP() << "no setpriv to drop root";
  TempDir dir;
  dir.Write("doc.txt", kLabel);
  ASSERT_TRUE(MakeDirectory(dir.File("ro"), 0555));
  ProgramResult r = RunUnprivileged(dir, kBuild, {"doc.txt", "ro/out.pdb", "-q"});
  EXPECT_EQ(r.output, "Can't create database ro/out.pdb.\n\n");
  EXPECT_EQ(r.exitStatus, 1);
}

TEST(FoliobuildImages, ImportEdgeCases) {
  TempDir dir;
  dir.Write("doc.txt", kLabel);
  Database empty("E", "x", "y");
  Bytes emptyImage = empty.Image();
  dir.Write("empty.pdb", std::string(emptyImage.begin(), emptyImage.end()));
  ProgramResult r = RunProgram(kBuild, {"doc.txt", "out.pdb", "n", "empty.pdb"}, "", dir.path());
  EXPECT_EQ(r.output, kBuildBanner + kPasses + "  0) Object Type LABEL at (1,2,150,130)\n" +
                          "Adding image database (0 records)\n");
  r = RunProgram(kBuild, {"doc.txt", "out.pdb", "n", "./nosuch.pdb"}, "", dir.path());
  EXPECT_EQ(r.output, kBuildBanner + kPasses + "  0) Object Type LABEL at (1,2,150,130)\n" +
                          "Can't open image database ./nosuch.pdb.\n\n");
  EXPECT_EQ(r.exitStatus, 0);
  EXPECT_EQ(ReadDatabaseHeader(fixture::BytesOf(dir.Read("out.pdb"))).recordCount, 1);

  // A count of 65,535 over a file that holds three entries: the records that
  // exist are copied as far as the file holds them, the rest come out empty,
  // and the one the database has no room for is skipped.
  std::string hostile = ImageDatabase();
  hostile[76] = '\xFF';
  hostile[77] = '\xFF';
  hostile[78 + 3] = '\x70';  // record 0 now starts beyond the end of the file
  dir.Write("hostile.pdb", hostile);
  r = RunProgram(kBuild, {"doc.txt", "out.pdb", "n", "hostile.pdb", "-q"}, "", dir.path());
  EXPECT_EQ(r.exitStatus, 0);
  Bytes db = fixture::BytesOf(dir.Read("out.pdb"));
  EXPECT_EQ(ReadDatabaseHeader(db).recordCount, 65535);
  EXPECT_TRUE(RecordBytes(db, 1).empty());  // entries past the end of the file
  EXPECT_EQ(Bytes(RecordBytes(db, 65533).begin(), RecordBytes(db, 65533).end()), Bytes{'C'});  // cut at the end
  EXPECT_EQ(Bytes(RecordBytes(db, 65534).begin(), RecordBytes(db, 65534).end()), Bytes{'B'});
}

TEST(FoliobuildExample, TourCompilesCleanly) {
  TempDir dir;
  dir.Write("tour.txt", ReadFile(std::string(EXAMPLES_DIR) + "/tour.txt"));
  dir.Write("art.pdb", ReadFile(std::string(EXAMPLES_DIR) + "/art.pdb"));
  ProgramResult r = RunProgram(kBuild, {"tour.txt"}, "", dir.path());
  EXPECT_EQ(r.exitStatus, 0);
  EXPECT_EQ(r.output.find("Warning"), std::string::npos) << r.output;
  EXPECT_EQ(r.output.find("Error"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("  36) Object Type MINUTE at (5,15,150,130)\nAdding image database (3 records)\n"),
            std::string::npos);
  EXPECT_EQ(NameOf(dir.Read("tour.pdb")), "Folio Tour");
}

}  // namespace
}  // namespace folio::testing
