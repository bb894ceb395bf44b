// End-to-end tests of interrupted runs: a signal in the middle of a compile, a listing or the password prompt.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "tests/support/large_folio.h"
#include "tests/support/run_program.h"

namespace folio::testing {
namespace {

bool HasTemporaryFile(const TempDir& dir) {
  for (const std::string& name : dir.Entries()) {
    if (name.rfind(".folio-", 0) == 0) return true;
  }
  return false;
}

// Waits up to ten seconds for a condition that the program brings about.
template <typename Condition>
bool Eventually(Condition condition) {
  for (int i = 0; i < 1000; ++i) {
    if (condition()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return condition();
}

std::string Describe(int status) {
  if (WIFSIGNALED(status)) return "killed by signal " + std::to_string(WTERMSIG(status));
  return "exited with " + std::to_string(WEXITSTATUS(status));
}

// The moments at which a run is interrupted. The test stops reading the
// program's output once the text has appeared, so the program soon waits on
// the full pipe there: the signal finds it in the middle of that stage.
struct Moment {
  const char* name;
  const char* program;
  std::vector<std::string> args;
  const char* text;  // nothing: the signal comes at once
  int signal;
};

TEST(Interrupts, LeaveTheOutputAsItWasAndNoOtherFile) {
  TempDir dir;
  dir.Write("big.txt", LargeFolio(5000));
  ASSERT_EQ(RunProgram(FOLIOBUILD_PATH, {"big.txt", "big.pdb", "-q"}, "", dir.path()).exitStatus, 0);
  dir.Write("out.pdb", "an earlier database");
  dir.Write("out.txt", "an earlier listing");
  const std::vector<std::string> entries = dir.Entries();

  const std::vector<std::string> compile = {"big.txt", "out.pdb"};
  const std::vector<std::string> list = {"big", "out.txt"};
  const Moment moments[] = {
      {"compile, at once", FOLIOBUILD_PATH, compile, nullptr, SIGTERM},
      {"compile, once the temporary file is there", FOLIOBUILD_PATH, compile, "", SIGINT},
      {"compile, adding text resources", FOLIOBUILD_PATH, compile, "Adding text resources", SIGHUP},
      {"compile, adding objects", FOLIOBUILD_PATH, compile, "Adding objects", SIGINT},
      {"compile, adding objects", FOLIOBUILD_PATH, compile, "Adding objects", SIGTERM},
      {"listing", FOLIOREAD_PATH, list, "Found object type WINDOW", SIGINT},
  };
  for (const Moment& m : moments) {
    RunningProgram running(m.program, m.args, dir.path());
    if (m.text) {
      ASSERT_TRUE(running.ReadUntil(m.text)) << m.name << ": " << running.Output();
      ASSERT_TRUE(Eventually([&] { return HasTemporaryFile(dir); })) << m.name;
    }
    running.Signal(m.signal);
    int status = running.Wait();
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == m.signal) << m.name << ": " << Describe(status);
    EXPECT_EQ(dir.Read("out.pdb"), "an earlier database") << m.name;
    EXPECT_EQ(dir.Read("out.txt"), "an earlier listing") << m.name;
    EXPECT_EQ(dir.Entries(), entries) << m.name;
  }
}

// At the password prompt the terminal does not echo; an interrupt there
// turns the echo back on before the program dies.
TEST(Interrupts, AtThePasswordPromptRestoreTheTerminalsEcho) {
  TempDir dir;
  dir.Write("p.txt", "PASSWORD p\n KEY Secret\n TEXT \"Locked\"\n");
  ASSERT_EQ(RunProgram(FOLIOBUILD_PATH, {"p.txt", "p.pdb", "-q"}, "", dir.path()).exitStatus, 0);
  dir.Write("out.txt", "an earlier listing");
  const std::vector<std::string> entries = dir.Entries();

  struct Case {
    const char* name;
    int signal;
    bool typed;  // Ctrl-C typed at the terminal rather than a signal sent
  } cases[] = {
      {"Ctrl-C", SIGINT, true},
      {"SIGTERM", SIGTERM, false},
      {"SIGHUP", SIGHUP, false},
  };
  for (const Case& c : cases) {
    RunningProgram running(FOLIOREAD_PATH, {"p", "out.txt"}, dir.path(), true);
    ASSERT_TRUE(running.ReadUntil("Enter Password to unlock this doc: ")) << c.name << ": " << running.Output();
    auto echo = [&] {
      termios settings{};
      return tcgetattr(running.Terminal(), &settings) == 0 && (settings.c_lflag & ECHO) != 0;
    };
    ASSERT_TRUE(Eventually([&] { return !echo(); })) << c.name;
    if (c.typed) {
      ASSERT_EQ(write(running.Terminal(), "\x03", 1), 1);
    } else {
      running.Signal(c.signal);
    }
    int status = running.Wait();
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == c.signal) << c.name << ": " << Describe(status);
    EXPECT_TRUE(echo()) << c.name;
    EXPECT_EQ(dir.Read("out.txt"), "an earlier listing") << c.name;
    EXPECT_EQ(dir.Entries(), entries) << c.name;
  }
}

}  // namespace
}  // namespace folio::testing
