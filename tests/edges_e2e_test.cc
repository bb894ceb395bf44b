// End-to-end tests at the edges of a run: inputs without end, memory running out, output links, an output that is an
// input, a file-size limit and a failed standard error.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/run_program.h"
#include "tests/support/sanitizer.h"

namespace folio::testing {
namespace {

constexpr const char* kSource = "LABEL l\n X 1\n Y 2\n TEXT \"hi\"\n";

// Runs the program through the shell: before runs first (a limit), after
// follows the command (a redirection), and the program is stopped after two
// minutes, so that a run that does not end fails rather than hangs. A cross
// build's program runs through its emulator.
ProgramResult RunInShell(const std::string& before, const std::string& program, const std::vector<std::string>& args,
                         const TempDir& dir, const std::string& after = "") {
  std::vector<std::string> shellArgs = {"-c", before + " exec timeout 120 \"$@\" " + after, "sh"};
  for (const std::string& word : BuiltProgramCommand(program)) shellArgs.push_back(word);
  shellArgs.insert(shellArgs.end(), args.begin(), args.end());
  return RunProgram("/bin/sh", shellArgs, "", dir.path());
}

// A database of the example's one label, compiled in dir as name.
void Compile(const TempDir& dir, const std::string& name) {
  dir.Write("label.txt", kSource);
  ASSERT_EQ(RunProgram(FOLIOBUILD_PATH, {"label.txt", name, "-q"}, "", dir.path()).exitStatus, 0);
  ASSERT_EQ(std::remove(dir.File("label.txt").c_str()), 0);
}

// What foliobuild prints last, once the compile is over.
const std::string kBuildEnd = "\n";

struct EdgeCase {
  const char* name;
  const char* program;
  std::vector<std::string> args;
  std::string output;  // all of standard output
  int status;
};

// Past the bound on an input's size (1 GiB) a run stops with a message that
// names the file, whether the file says its size (a sparse file) or not
// (a device without end); nothing is left behind and an earlier output stays.
TEST(BoundedMemory, InputsPastTheirBoundAreRefusedByName) {
  if (!IsPosixSystem()) GTEST_SKIP() << "POSIX-only: /dev/zero, links to it and the shell";
  TempDir dir;
  dir.Write("doc.txt", kSource);
  dir.Write("out.pdb", "an earlier database");
  dir.Write("out.txt", "an earlier listing");
  dir.Write("out.html", "an earlier preview");
  ASSERT_TRUE(MakeSymlink("/dev/zero", dir.File("zero.PDB")));
  ASSERT_TRUE(MakeSymlink("/dev/zero", dir.File("zero.pdb")));
  dir.Write("huge.txt", "");
  std::filesystem::resize_file(dir.File("huge.txt"), (std::uintmax_t{1} << 30) + 1);  // a sparse file
  const std::vector<std::string> entries = dir.Entries();

  const EdgeCase cases[] = {
      {"source without end",
       FOLIOBUILD_PATH,
       {"/dev/zero", "out.pdb", "X", "-q"},
       "Can't read text file /dev/zero: it is larger than 1 GiB.\n" + kBuildEnd,
       1},
      {"source one byte past the bound",
       FOLIOBUILD_PATH,
       {"huge.txt", "out.pdb", "X", "-q"},
       "Can't read text file huge.txt: it is larger than 1 GiB.\n" + kBuildEnd,
       1},
      {"database without end",
       FOLIOREAD_PATH,
       {"zero", "out.txt", "-q"},
       "Error: Can't read file zero.PDB: it is larger than 1 GiB\n",
       1},
      {"preview input without end",
       FOLIOVIEW_PATH,
       {"/dev/zero", "out.html", "-q"},
       "Error: Can't read file /dev/zero: it is larger than 1 GiB\n",
       1},
  };
  for (const EdgeCase& c : cases) {
    const ProgramResult r = RunInShell("", c.program, c.args, dir);
    EXPECT_EQ(r.output, c.output) << c.name;
    EXPECT_EQ(r.exitStatus, c.status) << c.name;
    EXPECT_EQ(dir.Entries(), entries) << c.name;
    EXPECT_EQ(dir.Read("out.pdb"), "an earlier database") << c.name;
    EXPECT_EQ(dir.Read("out.txt"), "an earlier listing") << c.name;
    EXPECT_EQ(dir.Read("out.html"), "an earlier preview") << c.name;
  }

  // An image database without end is left out; the database is written without it.
  const ProgramResult r = RunInShell("", FOLIOBUILD_PATH, {"doc.txt", "new.pdb", "X", "zero.pdb", "-q"}, dir);
  EXPECT_EQ(r.output, "Can't open image database zero.pdb: it is larger than 1 GiB.\n" + kBuildEnd);
  EXPECT_EQ(r.exitStatus, 0);
  EXPECT_TRUE(dir.Exists("new.pdb"));

  // Answers are read a bounded line at a time: endless input without a line
  // end gives empty names, not a run that never ends.
  const ProgramResult asked = RunInShell("", FOLIOREAD_PATH, {"-q"}, dir, "< /dev/zero");
  EXPECT_EQ(asked.output,
            "Enter Name of Source database file (e.g. DataRef.PDB) -> Enter Name text file to create (e.g. "
            "DataRef.TXT) -> Error: Can't create file \n");
  EXPECT_EQ(asked.exitStatus, 1);
}

// Memory that runs out anywhere in a run, while the input is read or after,
// ends it with the program's message and status 1; the temporary file is
// removed and an earlier output stays as it was.
TEST(BoundedMemory, MemoryRunningOutEndsTheRunCleanly) {
  if (!IsPosixSystem()) GTEST_SKIP() << "POSIX-only: the shell's limit on the address space (ulimit -v)";
  if (UnderAddressSanitizer()) GTEST_SKIP() << "a limit on the address space leaves AddressSanitizer no room to start";
  if (RunsThroughEmulator()) GTEST_SKIP() << "a limit on the address space leaves qemu-user no room to start";
  TempDir dir;
  std::string big;
  for (int n = 0; n < 1300; ++n) big += "TRES t" + std::to_string(n) + "\n TEXT \"" + std::string(30000, 'x') + "\"\n";
  dir.Write("big.txt", big);  // 39 MB
  ASSERT_EQ(RunProgram(FOLIOBUILD_PATH, {"big.txt", "big.pdb", "-q"}, "", dir.path()).exitStatus, 0);
  dir.Write("art.pdb", ReadFile(std::string(EXAMPLES_DIR) + "/art.pdb"));
  dir.Write("out.pdb", "an earlier database");
  dir.Write("out.txt", "an earlier listing");
  dir.Write("out.html", "an earlier preview");
  const std::vector<std::string> entries = dir.Entries();

  // 70 MB hold the source but not the database kept whole beside it (an
  // image import) or the preview; 30 MB do not hold the database read.
  const struct {
    EdgeCase run;
    const char* limit;
  } cases[] = {
      {{"compile with an image import",
        FOLIOBUILD_PATH,
        {"big.txt", "out.pdb", "X", "art.pdb", "-q"},
        "Cannot allocate work buffer2\n\n",
        1},
       "ulimit -v 70000;"},
      {{"listing", FOLIOREAD_PATH, {"big.pdb", "out.txt", "-q"}, "Error: out of memory\n", 1}, "ulimit -v 30000;"},
      {{"preview", FOLIOVIEW_PATH, {"big.txt", "out.html", "-q"}, "Error: out of memory\n", 1}, "ulimit -v 70000;"},
  };
  for (const auto& c : cases) {
    const ProgramResult r = RunInShell(c.limit, c.run.program, c.run.args, dir);
    EXPECT_EQ(r.output, c.run.output) << c.run.name;
    EXPECT_EQ(r.exitStatus, c.run.status) << c.run.name;
    EXPECT_EQ(dir.Entries(), entries) << c.run.name;
    EXPECT_EQ(dir.Read("out.pdb"), "an earlier database") << c.run.name;
    EXPECT_EQ(dir.Read("out.txt"), "an earlier listing") << c.run.name;
    EXPECT_EQ(dir.Read("out.html"), "an earlier preview") << c.run.name;
  }
}

// The programs' runs that write shared/OUT, with what each says when it
// cannot be made.
struct OutputRun {
  const char* program;
  std::vector<std::string> args;
  std::string refused;
};

std::vector<OutputRun> RunsWriting(const std::string& pdb, const std::string& text) {
  return {
      {FOLIOBUILD_PATH, {"doc.txt", pdb, "-q"}, "Can't create database " + pdb + ".\n" + kBuildEnd},
      {FOLIOREAD_PATH, {"doc.pdb", text, "-q"}, "Error: Can't create file " + text + "\n"},
      {FOLIOVIEW_PATH, {"doc.txt", text, "-q"}, "Error: Can't create file " + text + "\n"},
  };
}

// A link that another user put in a directory everyone may write to, with
// the sticky bit (as /tmp), is not followed: the file it points to, which
// this user may write, stays as it was. The owner's own link is followed.
TEST(OutputLinks, AnotherUsersLinkInASharedDirectoryIsNotFollowed) {
  if (!IsPosixSystem()) GTEST_SKIP() << "POSIX-only: symbolic links, owners and sticky directories";
  TempDir dir;
  dir.Write("doc.txt", kSource);
  Compile(dir, "doc.pdb");
  dir.Write("victim", "the victim's file");
  const std::string shared = dir.File("shared");
  ASSERT_TRUE(MakeDirectory(shared, 0777));
  ASSERT_EQ(chmod(shared.c_str(), 01777), 0);
  for (const char* name : {"shared/out.pdb", "shared/out.txt"}) {
    ASSERT_TRUE(MakeSymlink("../victim", dir.File(name)));
    if (!GiveLinkToUser(dir.File(name), 65534) || RunsAsUser(65534)) {
      GTEST_SKIP() << "the test cannot give a link to another user here (it needs to run as root)";
    }
  }
  for (const OutputRun& run : RunsWriting("shared/out.pdb", "shared/out.txt")) {
    const ProgramResult r = RunProgram(run.program, run.args, "", dir.path());
    EXPECT_EQ(r.output, run.refused) << run.program;
    EXPECT_EQ(r.exitStatus, 1) << run.program;
    EXPECT_EQ(dir.Read("victim"), "the victim's file") << run.program;
    EXPECT_EQ(dir.Entries(), (std::vector<std::string>{"doc.pdb", "doc.txt", "shared", "victim"}));
  }

  // The directory's owner owning the link too, the link is followed.
  ASSERT_TRUE(GiveToUser(shared, 65534));
  const ProgramResult r = RunProgram(FOLIOREAD_PATH, {"doc.pdb", "shared/out.txt", "-q"}, "", dir.path());
  EXPECT_EQ(r.exitStatus, 0) << r.output;
  EXPECT_NE(dir.Read("victim").find("LABEL ln0001"), std::string::npos);
}

// A link to nothing, or a loop of links, is an output that cannot be made:
// the link stays a link and no file appears where it points.
TEST(OutputLinks, DanglingLinksAndLoopsAreRefused) {
  if (!IsPosixSystem()) GTEST_SKIP() << "POSIX-only: symbolic links, which a Windows run does not follow";
  TempDir dir;
  dir.Write("doc.txt", kSource);
  Compile(dir, "doc.pdb");
  const std::vector<std::pair<std::string, std::string>> links[] = {
      {{"out.pdb", "nowhere.pdb"}, {"out.txt", "nowhere.txt"}},
      {{"out.pdb", "loop.pdb"}, {"loop.pdb", "out.pdb"}, {"out.txt", "loop.txt"}, {"loop.txt", "out.txt"}},
  };
  for (const auto& set : links) {
    TempDir shared;
    for (const auto& [from, to] : set) ASSERT_TRUE(MakeSymlink(to, shared.File(from)));
    const std::vector<std::string> entries = shared.Entries();
    for (const OutputRun& run : RunsWriting(shared.File("out.pdb"), shared.File("out.txt"))) {
      const ProgramResult r = RunProgram(run.program, run.args, "", dir.path());
      EXPECT_EQ(r.output, run.refused) << run.program << " to " << set[0].second;
      EXPECT_EQ(r.exitStatus, 1) << run.program;
      EXPECT_EQ(shared.Entries(), entries) << run.program;
    }
  }
}

// An output that is an input of the run, under its own name, through a link
// or a second hard link, is refused before anything is written.
TEST(SameFile, AnOutputThatIsAnInputIsRefused) {
  TempDir dir;
  dir.Write("doc.txt", kSource);
  dir.Write("src.pdb", kSource);  // a source named as a database
  Compile(dir, "doc.pdb");
  dir.Write("art.pdb", ReadFile(std::string(EXAMPLES_DIR) + "/art.pdb"));
  // Windows writes a link's own name and follows no link: the cases through
  // a symbolic link are POSIX-only, those through a hard link hold there too.
  const bool symlinks = IsPosixSystem();
  if (symlinks) {
    ASSERT_TRUE(MakeSymlink("doc.txt", dir.File("link.pdb")));
    ASSERT_TRUE(MakeSymlink("doc.txt", dir.File("link.html")));
  }
  ASSERT_TRUE(MakeHardLink(dir.File("doc.pdb"), dir.File("hard.txt")));
  std::vector<std::string> entries = dir.Entries();
  std::vector<std::string> contents;
  for (const std::string& name : entries) contents.push_back(dir.Read(name));

  const EdgeCase cases[] = {
      {"source as output",
       FOLIOBUILD_PATH,
       {"src.pdb", "src.pdb", "-q"},
       "Can't create database src.pdb: it is the text file.\n" + kBuildEnd,
       1},
      {"source through a link",
       FOLIOBUILD_PATH,
       {"doc.txt", "link.pdb", "-q"},
       "Can't create database link.pdb: it is the text file.\n" + kBuildEnd,
       1},
      {"image database as output",
       FOLIOBUILD_PATH,
       {"doc.txt", "art.pdb", "X", "art.pdb", "-q"},
       "Can't create database art.pdb: it is the image database.\n" + kBuildEnd,
       1},
      {"database as listing",
       FOLIOREAD_PATH,
       {"doc.pdb", "doc.pdb", "-q"},
       "Error: Can't create file doc.pdb: it is the input file\n",
       1},
      {"database through a hard link",
       FOLIOREAD_PATH,
       {"doc", "hard.txt", "-q"},
       "Error: Can't create file hard.txt: it is the input file\n",
       1},
      {"source as preview",
       FOLIOVIEW_PATH,
       {"doc.txt", "doc.txt", "-q"},
       "Error: Can't create file doc.txt: it is the input file\n",
       1},
      {"source through a link",
       FOLIOVIEW_PATH,
       {"doc.txt", "link.html", "-q"},
       "Error: Can't create file link.html: it is the input file\n",
       1},
      {"database as preview",
       FOLIOVIEW_PATH,
       {"doc.pdb", "hard.txt", "-q"},
       "Error: Can't create file hard.txt: it is the input file\n",
       1},
  };
  for (const EdgeCase& c : cases) {
    if (!symlinks && std::string_view(c.name) == "source through a link") continue;
    const ProgramResult r = RunProgram(c.program, c.args, "", dir.path());
    EXPECT_EQ(r.output, c.output) << c.name;
    EXPECT_EQ(r.exitStatus, c.status) << c.name;
    EXPECT_EQ(dir.Entries(), entries) << c.name;
    for (std::size_t i = 0; i < entries.size(); ++i) EXPECT_EQ(dir.Read(entries[i]), contents[i]) << c.name;
  }
}

// Under a limit on the size of files, writing past it is a failed write like
// any other, not a killed run: the message, status 1, nothing left behind.
TEST(FileSizeLimit, IsAFailedWrite) {
  if (!IsPosixSystem()) GTEST_SKIP() << "POSIX-only: the shell's limit on the size of files (ulimit -f)";
  TempDir dir;
  std::string source;
  for (int n = 0; n < 400; ++n) source += "TRES t" + std::to_string(n) + "\n TEXT \"" + std::string(1000, 'x') + "\"\n";
  dir.Write("big.txt", source);
  ASSERT_EQ(RunProgram(FOLIOBUILD_PATH, {"big.txt", "big.pdb", "-q"}, "", dir.path()).exitStatus, 0);
  dir.Write("out.pdb", "an earlier database");
  dir.Write("out.txt", "an earlier listing");
  const std::vector<std::string> entries = dir.Entries();
  const EdgeCase cases[] = {
      {"compile", FOLIOBUILD_PATH, {"big.txt", "out.pdb", "-q"}, "Can't create database out.pdb.\n" + kBuildEnd, 1},
      {"listing", FOLIOREAD_PATH, {"big.pdb", "out.txt", "-q"}, "Error: Can't create file out.txt\n", 1},
  };
  for (const EdgeCase& c : cases) {
    const ProgramResult r = RunInShell("ulimit -f 100;", c.program, c.args, dir);  // 50 or 100 KB, by the shell
    EXPECT_EQ(r.output, c.output) << c.name;
    EXPECT_EQ(r.exitStatus, c.status) << c.name;
    EXPECT_EQ(dir.Entries(), entries) << c.name;
    EXPECT_EQ(dir.Read("out.pdb"), "an earlier database") << c.name;
    EXPECT_EQ(dir.Read("out.txt"), "an earlier listing") << c.name;
  }
}

// Messages that cannot be written to standard error make a run that would
// have ended with 0 end with 1; its output is written all the same.
TEST(StandardError, AFailedWriteMakesTheStatusOne) {
  if (!IsPosixSystem()) GTEST_SKIP() << "POSIX-only: /dev/full and the shell";
  TempDir dir;
  dir.Write("doc.txt", "LABEL l\n X 1\n Y 2\n TEXT \"hi\"\n FROB 3\n");  // a warning
  Compile(dir, "doc.pdb");
  const ProgramResult built =
      RunInShell("", FOLIOBUILD_PATH, {"doc.txt", "out.pdb", "--diagnostics=gnu", "-q"}, dir, "2>/dev/full");
  EXPECT_EQ(built.output, kBuildEnd);
  EXPECT_EQ(built.exitStatus, 1);
  EXPECT_TRUE(dir.Exists("out.pdb"));
  const ProgramResult listed = RunInShell("", FOLIOREAD_PATH, {"doc.pdb", "-"}, dir, "2>/dev/full");
  EXPECT_EQ(listed.exitStatus, 1);
  EXPECT_NE(listed.output.find("LABEL ln0001"), std::string::npos) << listed.output;
}

}  // namespace
}  // namespace folio::testing
