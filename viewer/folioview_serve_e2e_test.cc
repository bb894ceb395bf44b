// End-to-end tests of folioview --serve: the built program refuses what it cannot serve and stops on an interrupt.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <string>
#include <vector>

#include "tests/support/program_texts.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace folio {
namespace {

using folio::testing::EndedBySignal;
using folio::testing::kViewBanner;
using folio::testing::kViewUsage;
using folio::testing::ProgramResult;
using folio::testing::RunProgram;
using folio::testing::TempDir;

ProgramResult Folioview(const TempDir& dir, const std::vector<std::string>& args) {
  return RunProgram(FOLIOVIEW_PATH, args, "", dir.path(), "folioview");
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
  EXPECT_TRUE(EndedBySignal(status, SIGINT)) << status;
  const std::string said = kViewBanner + "Drew doc.txt: 1 pages, 0 problems\nServing doc.txt at http://127.0.0.1:";
  EXPECT_EQ(running.Output().substr(0, said.size()), said);
  EXPECT_TRUE(running.Output().ends_with("/ (interrupt to stop)\n")) << running.Output();
  EXPECT_EQ(dir.Entries(), (std::vector<std::string>{"doc.txt"}));
}

}  // namespace
}  // namespace folio
