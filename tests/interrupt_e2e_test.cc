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
      // Every other signal whose default ends the process, once the temporary file is there.
      {"compile, SIGQUIT", FOLIOBUILD_PATH, compile, "Adding objects", SIGQUIT},
      {"compile, SIGUSR1", FOLIOBUILD_PATH, compile, "Adding objects", SIGUSR1},
      {"compile, SIGUSR2", FOLIOBUILD_PATH, compile, "Adding text resources", SIGUSR2},
      {"compile, SIGALRM", FOLIOBUILD_PATH, compile, "Adding objects", SIGALRM},
      {"compile, SIGXCPU", FOLIOBUILD_PATH, compile, "Adding objects", SIGXCPU},
      {"compile, SIGVTALRM", FOLIOBUILD_PATH, compile, "Adding objects", SIGVTALRM},
      {"compile, SIGPROF", FOLIOBUILD_PATH, compile, "Adding objects", SIGPROF},
      {"compile, SIGABRT", FOLIOBUILD_PATH, compile, "Adding objects", SIGABRT},
      {"compile, SIGSYS", FOLIOBUILD_PATH, compile, "Adding objects", SIGSYS},
      {"compile, a real-time signal", FOLIOBUILD_PATH, compile, "Adding objects", SIGRTMIN + 1},
      {"listing, SIGQUIT", FOLIOREAD_PATH, list, "Found object type WINDOW", SIGQUIT},
      {"listing, SIGUSR1", FOLIOREAD_PATH, list, "Found object type WINDOW", SIGUSR1},
      {"listing, SIGTERM", FOLIOREAD_PATH, list, "Found object type WINDOW", SIGTERM},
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
    bool typed;  // its key typed at the terminal rather than the signal sent
  } cases[] = {
      {"Ctrl-C", SIGINT, true},
      {"SIGTERM", SIGTERM, false},
      {"SIGHUP", SIGHUP, false},
      {"Ctrl-\\", SIGQUIT, true},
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
      const char key = c.signal == SIGQUIT ? '\x1c' : '\x03';  // the terminal's quit and interrupt keys
      ASSERT_EQ(write(running.Terminal(), &key, 1), 1);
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

// A signal that was ignored when the program started (as nohup and a shell's
// trap leave them) stays ignored: the run goes on and writes its output.
TEST(Interrupts, ASignalIgnoredAtStartStaysIgnored) {
  TempDir dir;
  dir.Write("big.txt", LargeFolio(5000));
  ASSERT_EQ(RunProgram(FOLIOBUILD_PATH, {"big.txt", "out.pdb", "-q"}, "", dir.path()).exitStatus, 0);
  const std::string expected = dir.Read("out.pdb");
  ASSERT_EQ(unlink(dir.File("out.pdb").c_str()), 0);
  for (int signal : {SIGTERM, SIGHUP, SIGUSR1}) {
    const std::string name = std::to_string(signal);
    // A cross build's program runs through its emulator, which passes the ignored signal on.
    std::vector<std::string> shell = {"-c", "trap '' " + name + "; exec \"$@\"", "sh"};
    for (const std::string& word : BuiltProgramCommand(FOLIOBUILD_PATH)) shell.push_back(word);
    shell.insert(shell.end(), {"big.txt", "out.pdb"});
    RunningProgram running("/bin/sh", shell, dir.path());
    ASSERT_TRUE(running.ReadUntil("Adding objects")) << running.Output();
    ASSERT_TRUE(Eventually([&] { return HasTemporaryFile(dir); }));
    running.Signal(signal);
    running.ReadToEnd();
    const int status = running.Wait();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "signal " << signal << ": " << Describe(status);
    EXPECT_TRUE(dir.Read("out.pdb") == expected) << "signal " << signal;
    ASSERT_EQ(unlink(dir.File("out.pdb").c_str()), 0);
    EXPECT_FALSE(HasTemporaryFile(dir)) << "signal " << signal;
  }
}

}  // namespace
}  // namespace folio::testing
