// End-to-end tests of folioview: the built program previews the example and hostile databases in temporary directories.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "folio/passkey.h"
#include "folio/vocabulary.h"
#include "tests/support/fixture_database.h"
#include "tests/support/large_folio.h"
#include "tests/support/program_texts.h"
#include "tests/support/run_program.h"
#include "viewer/html_check.h"

namespace folio {
namespace {

using folio::testing::kPasswordPrompt;
using folio::testing::kViewBanner;
using folio::testing::kViewUsage;
using folio::testing::ProgramResult;
using folio::testing::RunProgram;
using folio::testing::TempDir;

ProgramResult Folioview(const TempDir& dir, const std::vector<std::string>& args, const std::string& input = "") {
  return RunProgram(FOLIOVIEW_PATH, args, input, dir.path(), "folioview");
}

// The screens of a preview: everything from the first screen to the end of the last.
std::string Screens(const std::string& html) {
  const std::size_t begin = html.find("<section class=\"screens\">");
  const std::size_t end = html.find("</section>", begin);
  return begin == std::string::npos || end == std::string::npos ? "" : html.substr(begin, end - begin);
}

TEST(FolioviewExample, SourceAndDatabaseGiveTheSameScreens) {
  TempDir dir;
  dir.Write("tour.txt", folio::testing::ReadFile(EXAMPLES_DIR "/tour.txt"));
  dir.Write("art.pdb", folio::testing::ReadFile(EXAMPLES_DIR "/art.pdb"));
  ASSERT_EQ(RunProgram(FOLIOBUILD_PATH, {"tour.txt", "-q"}, "", dir.path()).exitStatus, 0);

  ProgramResult fromDatabase = Folioview(dir, {"tour.pdb"}, "open sesame\n");
  EXPECT_EQ(fromDatabase.exitStatus, 0);
  EXPECT_EQ(fromDatabase.output, kViewBanner + kPasswordPrompt + "Wrote tour.html: 5 pages, 0 problems\n");
  ProgramResult fromSource = Folioview(dir, {"tour.txt", "source.html", "-q"}, "open sesame\n");
  EXPECT_EQ(fromSource.exitStatus, 0);
  EXPECT_EQ(fromSource.output, kPasswordPrompt + "Wrote source.html: 5 pages, 0 problems\n");

  const std::string html = dir.Read("tour.html");
  EXPECT_EQ(CheckPreviewHtml(html), std::nullopt);
  ASSERT_FALSE(Screens(html).empty());
  EXPECT_EQ(Screens(html), Screens(dir.Read("source.html")));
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
  EXPECT_EQ(viewed.output, built.output.substr(0, built.output.size() - 1) +
                               "ln0001: area (1,2,300,10) extends beyond the 160x160 screen\n"
                               "ln0002: button overlaps the button of ln0003 on page 1\n"
                               "ln0003: button overlaps the button of ln0002 on page 1\n"
                               "Wrote doc.html: 2 pages, 3 problems\n");
  const std::string html = dir.Read("doc.html");
  EXPECT_NE(html.find("<li class=\"problem\" data-label=\"ln0002\">ln0002: button overlaps the button of ln0003 on "
                      "page 1</li>"),
            std::string::npos);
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
  wild.x = -32768;
  wild.w = 32767;
  wild.font = 200;
  wild.style = 0xFFFFFFFF;
  wild.pages = 0xFFFFFFFF;
  wild.links = {0, 1, 2, 3, 40, 32767, -1, 9};
  wild.buttonText.fill('<');
  Bytes truncated = fixture::ObjectBytes(fixture::Object(0), {"cut <here>"});
  truncated.resize(truncated.size() - 4);
  Bytes damaged = fixture::ObjectBytes(fixture::Object(7), {"@00001@<"});
  damaged[8 + 2] = 0x7F;  // kind 32519: not an object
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
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << signal;
    EXPECT_EQ(dir.Read("out.html"), "an earlier preview") << signal;
    EXPECT_EQ(dir.Entries(), (std::vector<std::string>{"big.html", "big.txt", "out.html"})) << signal;
  }
}

// A listening socket on a loopback port the system picked, held while the test runs.
class TakenPort {
 public:
  TakenPort() : fd_(socket(AF_INET, SOCK_STREAM, 0)) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    if (bind(fd_, reinterpret_cast<sockaddr*>(&address), size) == 0 && listen(fd_, 1) == 0 &&
        getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &size) == 0) {
      port_ = ntohs(address.sin_port);
    }
  }
  ~TakenPort() { close(fd_); }
  TakenPort(const TakenPort&) = delete;
  TakenPort& operator=(const TakenPort&) = delete;
  int port() const { return port_; }

 private:
  int fd_;
  int port_ = 0;
};

TEST(FolioviewServe, RefusedInputsAndOptions) {
  TakenPort taken;
  ASSERT_NE(taken.port(), 0);
  const std::string port = std::to_string(taken.port());
  struct Case {
    const char* what;
    std::vector<std::string> args;
    std::string output;
    int status;
    std::string errors = "";
  };
  const Case cases[] = {
      {"a source that is not there", {"--serve", "gone.txt", "-q"}, "Error: Can't read file gone.txt\n", 1},
      {"a directory", {"--serve", "sub", "-q"}, "Error: Can't read file sub\n", 1},
      {"no folio", {"--serve", "art.pdb", "-q"}, "Error: art.pdb is not a folio database or source.\n", 1},
      {"a port in use",
       {"--serve", "doc.txt", "-q", "--port=" + port},
       "",
       1,
       "folioview: port " + port + " is in use\n"},
      {"a port out of range",
       {"--serve", "doc.txt", "-q", "--port=65536"},
       kViewUsage,
       2,
       "folioview: --port=65536 is not a port from 1 to 65535\n"},
      {"a port that is no number",
       {"--serve", "doc.txt", "-q", "--port=80a"},
       kViewUsage,
       2,
       "folioview: --port=80a is not a port from 1 to 65535\n"},
      {"a port without --serve",
       {"doc.txt", "-q", "--port=8000"},
       kViewUsage,
       2,
       "folioview: --port goes with --serve\n"},
      {"an output with --serve",
       {"--serve", "doc.txt", "out.html", "-q"},
       kViewUsage,
       2,
       "folioview: --serve writes no output file: out.html\n"},
  };
  for (const Case& c : cases) {
    TempDir dir;
    dir.Write("doc.txt", "LABEL a\n  X 1\n  Y 1\n  TEXT \"a\"\n  PAGES 1\n");
    dir.Write("art.pdb", folio::testing::ReadFile(EXAMPLES_DIR "/art.pdb"));
    ASSERT_EQ(mkdir(dir.File("sub").c_str(), 0755), 0);
    ProgramResult r = Folioview(dir, c.args);
    EXPECT_EQ(r.exitStatus, c.status) << c.what;
    EXPECT_EQ(r.output, c.output) << c.what;
    EXPECT_EQ(r.errors, c.errors) << c.what;
    EXPECT_EQ(dir.Entries(), (std::vector<std::string>{"art.pdb", "doc.txt", "sub"})) << c.what;
  }
}

TEST(FolioviewServe, AnInterruptStopsIt) {
  TempDir dir;
  dir.Write("doc.txt", "LABEL a\n  X 1\n  Y 1\n  TEXT \"a\"\n  PAGES 1\n");
  // On the default port or the next free one: a port picked by the test could be taken by another meanwhile.
  folio::testing::RunningProgram running(FOLIOVIEW_PATH, {"--serve", "doc.txt"}, dir.path());
  ASSERT_TRUE(running.ReadUntil("/ (interrupt to stop)\n")) << running.Output();
  running.Signal(SIGINT);
  const int status = running.Wait();
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGINT) << status;
  const std::string said = kViewBanner + "Drew doc.txt: 1 pages, 0 problems\nServing doc.txt at http://127.0.0.1:";
  EXPECT_EQ(running.Output().substr(0, said.size()), said);
  EXPECT_TRUE(running.Output().ends_with("/ (interrupt to stop)\n")) << running.Output();
  EXPECT_EQ(dir.Entries(), (std::vector<std::string>{"doc.txt"}));
}

}  // namespace
}  // namespace folio
