// End-to-end tests of folioview: the built program previews the example and hostile databases in temporary directories.
#include <gtest/gtest.h>

#include <csignal>
#include <string>
#include <vector>

#include "folio/passkey.h"
#include "folio/vocabulary.h"
#include "tests/support/fixture_database.h"
#include "tests/support/html_check.h"
#include "tests/support/large_folio.h"
#include "tests/support/program_texts.h"
#include "tests/support/run_program.h"

namespace folio {
namespace {

using folio::testing::IsPosixSystem;
using folio::testing::kPasswordPrompt;
using folio::testing::kViewBanner;
using folio::testing::kViewUsage;
using folio::testing::ProgramResult;
using folio::testing::RunProgram;
using folio::testing::TempDir;

// Runs the built program inside dir, so the names in args are relative to it and a default output
// lands there too. The input answers the password prompt.
ProgramResult Folioview(const TempDir& dir, const std::vector<std::string>& args, const std::string& input = "") {
  return RunProgram(FOLIOVIEW_PATH, args, input, dir.path(), "folioview");
}

// The screens of a preview: everything from the first screen to the end of the last.
std::string Screens(const std::string& html) {
  // When the opening tag is missing, the second search starts at npos and finds nothing, so the
  // result is empty. The screens hold no section of their own, so the first closing tag is theirs,
  // and the input's name, the problems and the details stay out of the comparison.
  const std::size_t begin = html.find("<section class=\"screens\">");
  const std::size_t end = html.find("</section>", begin);
  return begin == std::string::npos || end == std::string::npos ? "" : html.substr(begin, end - begin);
}

TEST(FolioviewExample, SourceAndDatabaseGiveTheSameScreens) {
  TempDir dir;
  dir.Write("tour.txt", folio::testing::ReadFile(EXAMPLES_DIR "/tour.txt"));
  dir.Write("art.pdb", folio::testing::ReadFile(EXAMPLES_DIR "/art.pdb"));
  ASSERT_EQ(RunProgram(FOLIOBUILD_PATH, {"tour.txt", "-q", "--map"}, "", dir.path()).exitStatus, 0);

  ProgramResult fromDatabase = Folioview(dir, {"tour.pdb"}, "open sesame\n");
  EXPECT_EQ(fromDatabase.exitStatus, 0);
  EXPECT_EQ(fromDatabase.output, kViewBanner + kPasswordPrompt + "Wrote tour.html: 5 pages, 0 problems\n");
  // The source's author holds its password: none is asked for, the lock is a note.
  ProgramResult fromSource = Folioview(dir, {"tour.txt", "source.html", "-q", "--strict"});
  EXPECT_EQ(fromSource.exitStatus, 0);
  EXPECT_EQ(fromSource.output,
            "Note: The document is locked with a password; its source's author holds it, so none is asked for.\n"
            "Wrote source.html: 5 pages, 0 problems\n");
  // The database with its map names the objects as the source does.
  ProgramResult mapped = Folioview(dir, {"tour.pdb", "mapped.html", "-q", "--map=tour.map"}, "open sesame\n");
  EXPECT_EQ(mapped.exitStatus, 0);
  EXPECT_EQ(mapped.errors, "");

  const std::string html = dir.Read("tour.html");
  const std::string source = dir.Read("source.html");
  EXPECT_EQ(CheckPreviewHtml(html), std::nullopt);
  EXPECT_EQ(CheckPreviewHtml(source), std::nullopt);
  ASSERT_FALSE(Screens(html).empty());
  EXPECT_EQ(Screens(dir.Read("mapped.html")), Screens(source));
  EXPECT_NE(source.find("<g class=\"object\" data-label=\"next\" data-kind=\"GOTO\">"), std::string::npos);
  EXPECT_NE(source.find("<h3>chapters LIST</h3><p class=\"where\">tour.txt:44</p>"), std::string::npos);
  EXPECT_NE(source.find("<li class=\"note\">The document is locked"), std::string::npos);
  EXPECT_NE(dir.Read("mapped.html").find("<h3>chapters LIST</h3><p class=\"where\">tour.txt:44</p>"),
            std::string::npos);
  for (const char* page : {"1", "2", "3", "4", "5"}) {
    EXPECT_NE(html.find(std::string("<svg class=\"screen\" data-page=\"") + page + "\""), std::string::npos) << page;
  }
  EXPECT_NE(html.find("<g class=\"object\" data-label=\"ln0008\" data-kind=\"GOTO\"><rect class=\"button filled\" "
                      "x=\"120\" y=\"145\" width=\"35\" height=\"12\"/>"),
            std::string::npos);
  EXPECT_NE(html.find(">Tap &lt;b&gt;Next&lt;/b&gt; to go on.</text>"), std::string::npos);
  // Running again gives the same bytes.
  ASSERT_EQ(Folioview(dir, {"tour.pdb", "again.html"}, "open sesame\n").exitStatus, 0);
  EXPECT_EQ(dir.Read("again.html"), html);
}

TEST(Folioview, CompilerMessagesAsFoliobuildPrintsThem) {
  TempDir dir;
  dir.Write("doc.txt",
            "LIST a\n  X 1\n  Y 2\n  W 300\n  H 10\n  BOGUS 3\n  TEXT \"x\"\nGOTO b\n  BX 0\n  BY 0\n  BW 20\n  BH 10\n"
            "  TARGET \"a\"\nGOTO c\n  BX 10\n  BY 5\n  BW 20\n  BH 10\n  TARGET \"a\"\n  PAGES 1 3\n");
  ProgramResult built = RunProgram(FOLIOBUILD_PATH, {"doc.txt", "doc.pdb", "-q"}, "", dir.path());
  ASSERT_NE(built.output.find("BOGUS"), std::string::npos) << built.output;
  ASSERT_EQ(built.output.back(), '\n');
  ProgramResult viewed = Folioview(dir, {"doc.txt", "-q"});
  EXPECT_EQ(viewed.exitStatus, 0);
  // The page's own problems are said with the place of their objects; the
  // checks' are on the page, counted with the compiler's.
  EXPECT_EQ(viewed.output, built.output.substr(0, built.output.size() - 1) +
                               "doc.txt:1: a: area (1,2,300,10) extends beyond the 160x160 screen\n"
                               "doc.txt:8: b: button overlaps the button of c on page 1\n"
                               "doc.txt:14: c: button overlaps the button of b on page 1\n"
                               "Wrote doc.html: 2 pages, 9 problems\n");
  const std::string html = dir.Read("doc.html");
  for (const char* problem : {
           "<li class=\"problem\" data-label=\"a\"><span class=\"where\">doc.txt:6</span> a: Unknown tag BOGUS "
           "found</li>",
           "<li class=\"problem\" data-label=\"b\"><span class=\"where\">doc.txt:8</span> b: Required field BTEXT "
           "missing from object GOTO</li>",
           "<li class=\"problem\" data-label=\"b\"><span class=\"where\">doc.txt:8</span> b: button overlaps the "
           "button of c on page 1</li>",
           "<li class=\"problem\" data-label=\"a\"><span class=\"where\">doc.txt:1</span> a: area overlaps the "
           "button of b on page 1</li>",
       }) {
    EXPECT_NE(html.find(problem), std::string::npos) << problem;
  }
  EXPECT_NE(html.find(" problems</p>"), std::string::npos);
  ProgramResult gnu = Folioview(dir, {"doc.txt", "-q", "--diagnostics=gnu", "--strict"});
  EXPECT_EQ(gnu.exitStatus, 2);
  EXPECT_EQ(gnu.output, "Wrote doc.html: 2 pages, 9 problems\n");
  EXPECT_EQ(gnu.errors,
            "doc.txt:6: warning: a: Unknown tag BOGUS found\n"
            "doc.txt:8: warning: b: Required field BTEXT missing from object GOTO\n"
            "doc.txt:14: warning: c: Required field BTEXT missing from object GOTO\n"
            "doc.txt:1: warning: a: area (1,2,300,10) extends beyond the 160x160 screen\n"
            "doc.txt:8: warning: b: button overlaps the button of c on page 1\n"
            "doc.txt:14: warning: c: button overlaps the button of b on page 1\n"
            "doc.txt:1: warning: a: area overlaps the button of b on page 1\n"
            "doc.txt:8: warning: b: button overlaps the area of a on page 1\n"
            "doc.txt:14: warning: c: button overlaps the area of a on page 1\n");
}

TEST(Folioview, FailuresAndRequestsWriteNothing) {
  struct Case {
    const char* what;
    std::vector<std::string> args;
    std::string input;
    std::string output;
    int status;
    std::string errors = "";
  };
  const Case cases[] = {
      {"wrong password",
       {"locked.pdb", "out.html", "-q"},
       "wrong\n",
       kPasswordPrompt + "Password Incorrect.  Program ending.",
       255},
      {"no password at all",
       {"locked.pdb", "out.html", "-q"},
       "",
       kPasswordPrompt + "Password Incorrect.  Program ending.",
       255},
      {"missing input", {"missing.pdb", "out.html", "-q"}, "", "Error: Can't read file missing.pdb\n", 1},
      {"output directory missing",
       {"locked.pdb", "no/such/out.html", "-q"},
       "",
       "Error: Can't create file no/such/out.html\n",
       1},
      // Neither a database of the system nor text: an image database, a PNG.
      {"another database", {"art.pdb", "-q"}, "", "Error: art.pdb is not a folio database or source.\n", 1},
      {"a picture", {"tour.png"}, "", kViewBanner + "Error: tour.png is not a folio database or source.\n", 1},
      {"no input named", {}, "", kViewBanner + kViewUsage, 1},
      {"usage asked for", {"locked.pdb", "--help"}, "", kViewBanner + kViewUsage, 0},
      {"usage asked for with -h", {"-h"}, "", kViewBanner + kViewUsage, 0},
      {"-h anywhere", {"locked.pdb", "out.html", "-h", "-q"}, "", kViewUsage, 0},
      {"unknown option",
       {"locked.pdb", "out.html", "--frames"},
       "",
       kViewBanner + kViewUsage,
       2,
       "folioview: unrecognized option '--frames'\n"},
      {"version anywhere", {"locked.pdb", "--version"}, "", "folioview v4.00\n", 0},
      {"version after an unknown option",
       {"--version", "--frames", "-q"},
       "",
       kViewUsage,
       2,
       "folioview: unrecognized option '--frames'\n"},
  };
  for (const Case& c : cases) {
    TempDir dir;
    ObjectRecord lock = fixture::Object(kKindPassword);
    lock.recordOrKey = static_cast<std::int16_t>(PasskeyHash("open sesame"));
    dir.Write("locked.pdb", fixture::Image({fixture::ObjectBytes(lock, {"locked"})}));
    dir.Write("art.pdb", folio::testing::ReadFile(EXAMPLES_DIR "/art.pdb"));
    dir.Write("tour.png", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\0\x01\0\0\0\x01\x08\x06\0\0\0", 29));
    ProgramResult r = Folioview(dir, c.args, c.input);
    EXPECT_EQ(r.exitStatus, c.status) << c.what;
    EXPECT_EQ(r.output, c.output) << c.what;
    EXPECT_EQ(r.errors, c.errors) << c.what;
    EXPECT_EQ(dir.Entries(), (std::vector<std::string>{"art.pdb", "locked.pdb", "tour.png"})) << c.what;
  }
}

// With "-" for the output the page alone goes to standard output, and
// everything else to standard error; no file is written.
TEST(Folioview, PageToStandardOutput) {
  TempDir dir;
  dir.Write("doc.txt", "LABEL a\n  X 1\n  Y 2\n  TEXT \"x\"\n");
  ASSERT_EQ(Folioview(dir, {"doc.txt", "-q"}).exitStatus, 0);
  const std::string page = dir.Read("doc.html");
  ASSERT_FALSE(page.empty());
  ProgramResult r = Folioview(dir, {"doc.txt", "-"});
  EXPECT_EQ(r.exitStatus, 0);
  EXPECT_TRUE(r.output == page);
  EXPECT_EQ(r.errors, kViewBanner + folio::testing::kPasses +
                          "  0) Object Type LABEL at (1,2,150,130)\n\nWrote standard output: 1 pages, 0 problems\n");
  r = Folioview(dir, {"-q", "doc.txt", "-"});
  EXPECT_TRUE(r.output == page);
  EXPECT_EQ(r.errors, "Wrote standard output: 1 pages, 0 problems\n");
  EXPECT_EQ(dir.Entries(), (std::vector<std::string>{"doc.html", "doc.txt"}));

  // A refused password and an input that cannot be read put nothing there.
  ObjectRecord lock = fixture::Object(kKindPassword);
  lock.recordOrKey = static_cast<std::int16_t>(PasskeyHash("open sesame"));
  dir.Write("locked.pdb", fixture::Image({fixture::ObjectBytes(lock, {"locked"})}));
  r = Folioview(dir, {"locked.pdb", "-", "-q"}, "wrong\n");
  EXPECT_EQ(r.exitStatus, 255);
  EXPECT_EQ(r.output, "");
  EXPECT_EQ(r.errors, kPasswordPrompt + "Password Incorrect.  Program ending.");
  r = Folioview(dir, {"nosuch.pdb", "-", "-q"});
  EXPECT_EQ(r.exitStatus, 1);
  EXPECT_EQ(r.output, "");
  EXPECT_EQ(r.errors, "Error: Can't read file nosuch.pdb\n");

  // A standard output that fails is a write error, as for folioread.
  if (!IsPosixSystem()) GTEST_SKIP() << "POSIX-only: a closed standard output, /dev/full and a pipe closed early";
  dir.Write("big.txt", folio::testing::LargeFolio(3000));
  for (folio::testing::StdoutTarget target :
       {folio::testing::StdoutTarget::kClosed, folio::testing::StdoutTarget::kFullDevice,
        folio::testing::StdoutTarget::kPipeClosedAfterFirstLine}) {
    ProgramResult run = folio::testing::RunWithStdout(FOLIOVIEW_PATH, {"big.txt", "-", "-q"}, dir.path(), target);
    EXPECT_EQ(run.exitStatus, 1) << static_cast<int>(target);
    const std::string tail = "folioview: write error on standard output\n";
    ASSERT_GE(run.errors.size(), tail.size()) << static_cast<int>(target);
    EXPECT_EQ(run.errors.substr(run.errors.size() - tail.size()), tail) << static_cast<int>(target);
  }
}

TEST(Folioview, HostileDatabasesGiveWellFormedPages) {
  ObjectRecord wild = fixture::Object(3);
  // The area runs from -32768 to -1, so it ends left of the screen, at the limits of 16 bits.
  wild.x = -32768;
  wild.w = 32767;
  wild.font = 200;
  // Every style and page bit is set, so styles that exclude each other meet in one object.
  wild.style = 0xFFFFFFFF;
  wild.pages = 0xFFFFFFFF;
  // Links count records from 0 and labels from 1: link 2 is ln0003, the damaged record, and 32767
  // is ln32768, far past the last record.
  wild.links = {0, 1, 2, 3, 40, 32767, -1, 9};
  // Fills the whole caption, which leaves no NUL to end it.
  wild.buttonText.fill('<');
  Bytes truncated = fixture::ObjectBytes(fixture::Object(0), {"cut <here>"});
  truncated.resize(truncated.size() - 4);
  Bytes damaged = fixture::ObjectBytes(fixture::Object(7), {"@00001@<"});
  // Overwrites the high byte of the kind: 0x7F07 is 32519, where the low byte is still the 7 given
  // above.
  damaged[8 + 2] = 0x7F;  // kind 32519: not an object
  // The texts try to close the screen's svg and to open a script. The other records have an
  // unexpected form or bytes outside ASCII.
  const std::string image =
      fixture::Image({fixture::ObjectBytes(wild, {"\t\t\r\r</svg><script>x</script>", "!@1"}), truncated, damaged,
                      fixture::BytesOf("CREC\xFF\xFF\xFF\xFF"), fixture::TresBytes({"<b>\x80\xFF"})},
                     "<h1>\"");
  TempDir dir;
  dir.Write("wild.pdb", image);
  ProgramResult r = Folioview(dir, {"wild.pdb", "-q"});
  EXPECT_EQ(r.exitStatus, 0) << r.output;
  const std::string html = dir.Read("wild.html");
  EXPECT_EQ(CheckPreviewHtml(html), std::nullopt);
  EXPECT_EQ(html.find("<script>x"), std::string::npos);
  EXPECT_NE(html.find("ln0001: link to ln0003, which is not an object"), std::string::npos);
  EXPECT_NE(r.output.find("ln0001: link to ln32768, which is not an object\n"), std::string::npos) << r.output;
}

// An interrupt or a standard output that fails leaves the output as it was
// or complete, and no temporary file beside it, as the other programs do.
TEST(FolioviewEdges, InterruptsAndFailedStandardOutputLeaveNoTemporaryFile) {
  if (!IsPosixSystem()) GTEST_SKIP() << "POSIX-only: signals, a closed standard output and /dev/full";
  TempDir dir;
  dir.Write("big.txt", folio::testing::LargeFolio(3000));
  ASSERT_EQ(Folioview(dir, {"big.txt", "big.html", "-q"}).exitStatus, 0);
  const std::string preview = dir.Read("big.html");

  const folio::testing::StdoutTarget targets[] = {folio::testing::StdoutTarget::kClosed,
                                                  folio::testing::StdoutTarget::kFullDevice,
                                                  folio::testing::StdoutTarget::kPipeClosedAfterFirstLine};
  for (folio::testing::StdoutTarget target : targets) {
    ProgramResult run = folio::testing::RunWithStdout(FOLIOVIEW_PATH, {"big.txt", "out.html"}, dir.path(), target);
    EXPECT_EQ(run.errors, "folioview: write error on standard output\n") << static_cast<int>(target);
    EXPECT_EQ(run.exitStatus, 1) << static_cast<int>(target);
    EXPECT_TRUE(dir.Read("out.html") == preview) << static_cast<int>(target);
    EXPECT_EQ(dir.Entries(), (std::vector<std::string>{"big.html", "big.txt", "out.html"})) << static_cast<int>(target);
  }

  dir.Write("out.html", "an earlier preview");
  for (int signal : {SIGINT, SIGTERM}) {
    folio::testing::RunningProgram running(FOLIOVIEW_PATH, {"big.txt", "out.html"}, dir.path());
    ASSERT_TRUE(running.ReadUntil("Adding objects")) << running.Output();
    // The temporary file is opened before the source is read.
    running.Signal(signal);
    const int status = running.Wait();
    EXPECT_TRUE(folio::testing::EndedBySignal(status, signal)) << signal;
    EXPECT_EQ(dir.Read("out.html"), "an earlier preview") << signal;
    EXPECT_EQ(dir.Entries(), (std::vector<std::string>{"big.html", "big.txt", "out.html"})) << signal;
  }
}

// A database's page lists the checks' warnings only with --check; with its
// symbol map they name the objects by their IDs and lines; a stale map draws
// one warning and leaves the labels.
TEST(Folioview, ChecksAndMapForADatabase) {
  TempDir dir;
  dir.Write("doc.txt", "TRES lonely\n TEXT \"a\"\nLIST menu\n X 150\n Y 0\n W 20\n H 20\n TEXT \"see @nope\"\n");
  ASSERT_EQ(RunProgram(FOLIOBUILD_PATH, {"doc.txt", "doc.pdb", "-q", "--map"}, "", dir.path()).exitStatus, 0);
  ProgramResult plain = Folioview(dir, {"doc.pdb", "-q", "--strict"});
  EXPECT_EQ(plain.exitStatus, 2);
  EXPECT_EQ(plain.output,
            "ln0002: area (150,0,20,20) extends beyond the 160x160 screen\n"
            "Wrote doc.html: 1 pages, 1 problems\n");
  ProgramResult checked = Folioview(dir, {"doc.pdb", "-q", "--check", "--map=doc.map", "--diagnostics=gnu"});
  EXPECT_EQ(checked.exitStatus, 0);
  EXPECT_EQ(checked.output, "Wrote doc.html: 1 pages, 3 problems\n");
  EXPECT_EQ(checked.errors,
            "doc.txt:3: warning: menu: area (150,0,20,20) extends beyond the 160x160 screen\n"
            "doc.txt:1: warning: lonely: text resource that nothing refers to\n"
            "doc.txt:3: warning: menu: inline reference @nope names no ID\n");
  dir.Write("doc.map", dir.Read("doc.map") + "2\tln0003\tLIST\tmore\t9\tdoc.txt\n");
  ProgramResult stale = Folioview(dir, {"doc.pdb", "-q", "--map=doc.map"});
  EXPECT_EQ(stale.errors, "folioview: warning: map doc.map is no symbol map; the records keep their labels\n");
  EXPECT_NE(dir.Read("doc.html").find("data-label=\"ln0002\""), std::string::npos);
}

}  // namespace
}  // namespace folio
