// Runs a built program in a directory with given arguments and input, and captures what it prints: fork and exec.
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <stdexcept>

#include "tests/support/run_program.h"

namespace folio::testing {

namespace {

// The emulator of a cross build (qemu-user), its words separated by blanks;
// empty when the built programs run here as they are.
#ifdef FOLIO_PROGRAM_EMULATOR
constexpr const char* kEmulator = FOLIO_PROGRAM_EMULATOR;
#else
constexpr const char* kEmulator = "";
#endif
#ifdef FOLIO_BUILD_TREE
constexpr const char* kBuildTree = FOLIO_BUILD_TREE "/";
#else
constexpr const char* kBuildTree = "";
#endif

std::vector<std::string> EmulatorWords() {
  std::vector<std::string> words;
  std::istringstream in(kEmulator);
  for (std::string word; in >> word;) words.push_back(word);
  return words;
}

// The program starts with the signal dispositions of a fresh shell command,
// whatever the test runner inherited (a background job ignores SIGINT): what
// the program itself does with them is what is tested. A program that dies
// of a signal leaves no core file in the test's directory.
void ResetSignals() {
  for (int number = 1; number < NSIG; ++number) {
    if (number != SIGKILL && number != SIGSTOP) signal(number, SIG_DFL);
  }
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
  const rlimit noCore = {0, 0};
  setrlimit(RLIMIT_CORE, &noCore);
}

// Replaces the child with program (named name in its argv[0]): a program of
// the build tree goes through the emulator, which gives it that name.
[[noreturn]] void ExecProgram(const std::string& program, const std::string& name,
                              const std::vector<std::string>& args) {
  const bool emulated = RunsThroughEmulator() && *kBuildTree != '\0' && program.rfind(kBuildTree, 0) == 0;
  std::vector<std::string> words = {name};
  if (emulated) {
    words = EmulatorWords();
    words.insert(words.end(), {"-0", name, program});
  }
  words.insert(words.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  if (emulated) {
    execvp(argv[0], argv.data());
  } else {
    execv(program.c_str(), argv.data());
  }
  _exit(127);
}

}  // namespace

ProgramResult RunProgram(const std::string& program, const std::vector<std::string>& args, const std::string& input,
                         const std::string& directory, const std::string& programName) {
  int in[2], out[2], err[2];
  if (pipe(in) != 0 || pipe(out) != 0 || pipe(err) != 0) throw std::runtime_error("pipe");
  pid_t pid = fork();
  if (pid == 0) {
    ResetSignals();
    dup2(in[0], 0);
    dup2(out[1], 1);
    dup2(err[1], 2);
    for (int fd : {in[0], in[1], out[0], out[1], err[0], err[1]}) close(fd);
    if (chdir(directory.c_str()) != 0) _exit(127);
    ExecProgram(program, programName.empty() ? program : programName, args);
  }
  close(in[0]);
  close(out[1]);
  close(err[1]);
  ProgramResult result;
  std::size_t written = 0;
  if (input.empty()) close(in[1]);
  fcntl(in[1], F_SETFL, O_NONBLOCK);
  bool inOpen = !input.empty(), outOpen = true, errOpen = true;
  char buffer[65536];
  while (outOpen || errOpen) {
    pollfd fds[3];
    int n = 0;
    if (outOpen) fds[n++] = {out[0], POLLIN, 0};
    if (errOpen) fds[n++] = {err[0], POLLIN, 0};
    if (inOpen) fds[n++] = {in[1], POLLOUT, 0};
    poll(fds, static_cast<nfds_t>(n), -1);
    for (int i = 0; i < n; ++i) {
      if (!fds[i].revents) continue;
      if (fds[i].fd == in[1]) {
        ssize_t w = write(in[1], input.data() + written, input.size() - written);
        if (w > 0) written += static_cast<std::size_t>(w);
        if (w < 0 || written == input.size()) {
          close(in[1]);
          inOpen = false;
        }
        continue;
      }
      ssize_t r = read(fds[i].fd, buffer, sizeof buffer);
      if (r <= 0) {
        close(fds[i].fd);
        (fds[i].fd == out[0] ? outOpen : errOpen) = false;
      } else {
        (fds[i].fd == out[0] ? result.output : result.errors).append(buffer, static_cast<std::size_t>(r));
      }
    }
  }
  if (inOpen) close(in[1]);
  int status = 0;
  waitpid(pid, &status, 0);
  result.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return result;
}

bool IsPosixSystem() { return true; }

bool EndedBySignal(int status, int signal) { return WIFSIGNALED(status) && WTERMSIG(status) == signal; }

bool RunsThroughEmulator() { return *kEmulator != '\0'; }

std::vector<std::string> BuiltProgramCommand(const std::string& program) {
  std::vector<std::string> words = EmulatorWords();
  words.push_back(program);
  return words;
}

bool GiveToUser(const std::string& path, int user) {
  return chown(path.c_str(), static_cast<uid_t>(user), static_cast<gid_t>(user)) == 0;
}

bool GiveLinkToUser(const std::string& path, int user) {
  return lchown(path.c_str(), static_cast<uid_t>(user), static_cast<gid_t>(user)) == 0;
}

bool RunsAsUser(int user) { return geteuid() == static_cast<uid_t>(user); }

bool CanRunUnprivileged() { return geteuid() != 0 || access("/usr/bin/setpriv", X_OK) == 0; }

ProgramResult RunUnprivileged(const TempDir& dir, const std::string& program, const std::vector<std::string>& args,
                              const std::string& input) {
  chmod(dir.path().c_str(), 0755);
  for (const std::string& name : dir.Entries()) {
    struct stat st;
    if (stat(dir.File(name).c_str(), &st) == 0 && S_ISREG(st.st_mode)) chmod(dir.File(name).c_str(), 0644);
  }
  if (geteuid() != 0) return RunProgram(program, args, input, dir.path());
  const std::string copy = dir.File(".program");
  std::filesystem::copy_file(program, copy, std::filesystem::copy_options::overwrite_existing);
  chmod(copy.c_str(), 0755);
  std::vector<std::string> setprivArgs = {"--reuid=65534", "--regid=65534", "--clear-groups"};
  for (const std::string& word : BuiltProgramCommand(copy)) setprivArgs.push_back(word);
  setprivArgs.insert(setprivArgs.end(), args.begin(), args.end());
  ProgramResult result = RunProgram("/usr/bin/setpriv", setprivArgs, input, dir.path());
  std::remove(copy.c_str());
  return result;
}

namespace {

[[noreturn]] void Exec(const std::string& program, const std::vector<std::string>& args, const std::string& directory) {
  ResetSignals();
  if (chdir(directory.c_str()) != 0) _exit(127);
  ExecProgram(program, program, args);
}

std::string ReadAll(int fd) {
  std::string text;
  char buffer[65536];
  ssize_t n;
  while ((n = read(fd, buffer, sizeof buffer)) > 0 || (n < 0 && errno == EINTR)) {
    if (n > 0) text.append(buffer, static_cast<std::size_t>(n));
  }
  return text;
}

int ExitStatus(int status) { return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status); }

}  // namespace

ProgramResult RunWithStdout(const std::string& program, const std::vector<std::string>& args,
                            const std::string& directory, StdoutTarget target) {
  int out[2], err[2];
  if (pipe(out) != 0 || pipe(err) != 0) throw std::runtime_error("pipe");
  pid_t pid = fork();
  if (pid == 0) {
    int none = open("/dev/null", O_RDONLY);
    dup2(none, 0);
    close(none);
    dup2(err[1], 2);
    if (target == StdoutTarget::kClosed) close(1);
    if (target == StdoutTarget::kFullDevice) {
      int full = open("/dev/full", O_WRONLY);
      dup2(full, 1);
      close(full);
    }
    if (target == StdoutTarget::kPipeClosedAfterFirstLine) dup2(out[1], 1);
    for (int fd : {out[0], out[1], err[0], err[1]}) close(fd);
    Exec(program, args, directory);
  }
  close(out[1]);
  close(err[1]);
  ProgramResult result;
  if (target == StdoutTarget::kPipeClosedAfterFirstLine) {
    char c;
    while (result.output.find('\n') == std::string::npos && read(out[0], &c, 1) == 1) result.output += c;
  }
  close(out[0]);
  result.errors = ReadAll(err[0]);
  close(err[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  result.exitStatus = ExitStatus(status);
  return result;
}

RunningProgram::RunningProgram(const std::string& program, const std::vector<std::string>& args,
                               const std::string& directory, bool terminal)
    : terminal_(terminal) {
  if (terminal) {
    int master = -1;
    pid_ = forkpty(&master, nullptr, nullptr, nullptr);
    if (pid_ < 0) throw std::runtime_error("forkpty");
    if (pid_ == 0) Exec(program, args, directory);
    fd_ = master;
    return;
  }
  int out[2];
  if (pipe(out) != 0) throw std::runtime_error("pipe");
  pid_ = fork();
  if (pid_ == 0) {
    int none = open("/dev/null", O_RDONLY);
    dup2(none, 0);
    close(none);
    dup2(out[1], 1);
    dup2(out[1], 2);
    close(out[0]);
    close(out[1]);
    Exec(program, args, directory);
  }
  close(out[1]);
  fd_ = out[0];
}

RunningProgram::~RunningProgram() {
  if (pid_ > 0) {
    kill(pid_, SIGKILL);
    Wait();
  }
  if (fd_ >= 0) close(fd_);
}

bool RunningProgram::ReadUntil(const std::string& text) {
  char buffer[4096];
  while (output_.find(text) == std::string::npos) {
    pollfd ready = {fd_, POLLIN, 0};
    if (poll(&ready, 1, 10000) <= 0) return false;
    ssize_t n = read(fd_, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    output_.append(buffer, static_cast<std::size_t>(n));
  }
  return true;
}

void RunningProgram::Signal(int signal) const { kill(pid_, signal); }

int RunningProgram::Wait() {
  int status = 0;
  // A program that outlives a minute is killed, so a test fails rather than hangs.
  for (int i = 0; pid_ > 0 && i < 6000; ++i) {
    if (waitpid(pid_, &status, WNOHANG) == pid_) {
      pid_ = -1;
      return status;
    }
    usleep(10000);
  }
  if (pid_ > 0) {
    kill(pid_, SIGKILL);
    waitpid(pid_, &status, 0);
    pid_ = -1;
  }
  return status;
}

}  // namespace folio::testing
