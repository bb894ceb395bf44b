// Runs a built program in a directory with given arguments and input, and captures what it prints.
#pragma once

#include <string>
#include <vector>

#include "tests/support/temp_dir.h"

namespace folio::testing {

struct ProgramResult {
  std::string output;  // standard output
  std::string errors;  // standard error (always empty for our programs)
  int exitStatus = -1;
};

// argv[0] is the program path itself (on Windows without its ".exe", as
// typed in cmd) unless programName is given. A program of the build tree
// runs through the emulator of a cross build.
ProgramResult RunProgram(const std::string& program, const std::vector<std::string>& args,
                         const std::string& input = "", const std::string& directory = ".",
                         const std::string& programName = "");

// Where a program's standard output goes, for the tests of failed writes.
enum class StdoutTarget {
  kClosed,                    // no descriptor 1 at all
  kFullDevice,                // /dev/full: every write fails with ENOSPC
  kPipeClosedAfterFirstLine,  // a pipe whose reader stops after the first line, as "| head -1" does
};

// Runs the program in directory with standard input empty; output holds
// what was read from a pipe, errors everything on standard error.
ProgramResult RunWithStdout(const std::string& program, const std::vector<std::string>& args,
                            const std::string& directory, StdoutTarget target);

// A program started in the background, for tests that signal it while it
// runs. Its standard output (and error) is a pipe, or with a terminal, both
// standard input and output are a pseudo-terminal whose other side the test
// holds. A program still running when this is destroyed is killed. On
// Windows there is no terminal, and Signal does nothing.
class RunningProgram {
 public:
  RunningProgram(const std::string& program, const std::vector<std::string>& args, const std::string& directory,
                 bool terminal = false);
  ~RunningProgram();
  RunningProgram(const RunningProgram&) = delete;
  RunningProgram& operator=(const RunningProgram&) = delete;

  // Reads output until text has appeared in all that was read; false when
  // the output ends first or nothing comes for ten seconds.
  bool ReadUntil(const std::string& text);
  const std::string& Output() const { return output_; }
  // Reads output until it ends.
  void ReadToEnd() { ReadUntil(std::string(1, '\0') + "end"); }

  // The test's side of the terminal (-1 without one): writing to it types, and
  // tcgetattr on it gives the terminal's settings.
  int Terminal() const { return terminal_ ? fd_ : -1; }

  void Signal(int signal) const;
  // Waits for the end of the program and gives its wait status; after a
  // minute the program is killed (SIGKILL).
  int Wait();

 private:
  int pid_ = -1;
  int fd_ = -1;
  void* process_ = nullptr;  // on Windows: the process's handle
  void* pipe_ = nullptr;     // on Windows: the pipe's end that the test reads
  bool terminal_ = false;
  std::string output_;
};

// Whether the tests run on a POSIX system, with symbolic links, /dev/full and
// /dev/stdout, file modes and the umask, signals, pseudo-terminals and the
// shell's tools. Elsewhere (Windows) a test that needs them skips, saying
// "POSIX-only" and what it needs.
bool IsPosixSystem();

// Whether a wait status (RunningProgram::Wait) tells of a program killed by
// the signal.
bool EndedBySignal(int status, int signal);

// Whether the built programs run through an emulator (qemu-user in a cross
// build), so that only this runner, not a shell or make, can start them.
bool RunsThroughEmulator();

// The words that start a built program from a shell or another tool: the
// emulator's (if any), then the program.
std::vector<std::string> BuiltProgramCommand(const std::string& program);

// Gives the file at path, or with GiveLinkToUser the symbolic link itself, to
// the user and the group of that number, as only root may; false where it
// cannot be (another user, or Windows).
bool GiveToUser(const std::string& path, int user);
bool GiveLinkToUser(const std::string& path, int user);
// Whether the tests run as the user of that number.
bool RunsAsUser(int user);

// Whether RunUnprivileged can drop privileges here (it needs setpriv as root).
bool CanRunUnprivileged();

// Runs the program in dir (made readable to all) as a user whom file
// permissions bind: as root, a copy of the program inside dir runs as nobody,
// so that neither root's rights nor a private build directory get in the way.
ProgramResult RunUnprivileged(const TempDir& dir, const std::string& program, const std::vector<std::string>& args,
                              const std::string& input = "");

}  // namespace folio::testing
