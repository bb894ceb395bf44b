// The platform layer on POSIX systems: descriptors, termios, signals.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "container/platform.h"

namespace folio {

namespace {

mode_t CreationMode() {
  mode_t mask = umask(0);
  umask(mask);
  return static_cast<mode_t>(0666 & ~mask);
}

}  // namespace

FileKind KindOf(const std::string& path) {
  struct stat st;
  if (stat(path.c_str(), &st) != 0) return FileKind::kMissing;
  if (S_ISREG(st.st_mode)) return FileKind::kRegular;
  if (S_ISDIR(st.st_mode)) return FileKind::kDirectory;
  return FileKind::kOther;
}

std::string LinkTarget(const std::string& path) {
  std::string target = path;
  struct stat st;
  if (lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
    if (char* resolved = realpath(path.c_str(), nullptr)) {
      target = resolved;
      std::free(resolved);
    }
  }
  return target;
}

std::string DirectoryOf(const std::string& path) {
  std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

int OpenForWriting(const std::string& path) { return open(path.c_str(), O_WRONLY | O_CLOEXEC); }

int CreateUniqueFile(char* pattern) { return mkstemp(pattern); }

void SetCreationMode(int fd) {
  (void)fchmod(fd, CreationMode());  // where it cannot be, the file keeps mkstemp's 0600
}

int DuplicateDescriptor(int fd) { return fcntl(fd, F_DUPFD_CLOEXEC, 0); }

std::int64_t WriteSome(int fd, const char* data, std::size_t size) {
  ssize_t n;
  do {
    n = write(fd, data, size);
  } while (n < 0 && errno == EINTR);
  return n;
}

std::int64_t WriteSomeAt(int fd, const char* data, std::size_t size, std::uint64_t offset) {
  ssize_t n;
  do {
    n = pwrite(fd, data, size, static_cast<off_t>(offset));
  } while (n < 0 && errno == EINTR);
  return n;
}

std::int64_t ReadSomeAt(int fd, char* data, std::size_t size, std::uint64_t offset) {
  ssize_t n;
  do {
    n = pread(fd, data, size, static_cast<off_t>(offset));
  } while (n < 0 && errno == EINTR);
  return n;
}

bool Truncate(int fd) { return ftruncate(fd, 0) == 0 && lseek(fd, 0, SEEK_SET) == 0; }

bool FlushToDisk(int fd) { return fsync(fd) == 0; }

bool CloseFile(int fd) { return close(fd) == 0; }

bool RenameOnto(const std::string& from, const std::string& to) { return std::rename(from.c_str(), to.c_str()) == 0; }

void RemoveFile(const std::string& path) { unlink(path.c_str()); }

bool IsTerminal(int fd) { return isatty(fd) != 0; }

void IgnoreBrokenPipe() { (void)signal(SIGPIPE, SIG_IGN); }

namespace {

constexpr int kInterrupts[] = {SIGINT, SIGTERM, SIGHUP};

// What the handler acts on. It may run between any two instructions, so it
// reads only these fields, each one complete before its flag is set.
struct InterruptState {
  char temporary[4097];
  volatile sig_atomic_t hasTemporary;
  termios terminal;
  volatile sig_atomic_t hasTerminal;
};

InterruptState state;  // the handler's state: the program's one mutable global

sigset_t InterruptSet() {
  sigset_t set;
  sigemptyset(&set);
  for (int number : kInterrupts) sigaddset(&set, number);
  return set;
}

// Only async-signal-safe calls: unlink, tcsetattr, signal, raise. The raised
// signal is held until the handler returns, and then ends the process.
extern "C" void OnInterrupt(int number) {
  if (state.hasTemporary) unlink(state.temporary);
  if (state.hasTerminal) tcsetattr(STDIN_FILENO, TCSANOW, &state.terminal);
  (void)signal(number, SIG_DFL);
  (void)raise(number);
}

}  // namespace

void InstallInterruptCleanup() {
  (void)signal(SIGPIPE, SIG_IGN);
  struct sigaction action {};
  action.sa_handler = OnInterrupt;
  action.sa_mask = InterruptSet();
  for (int number : kInterrupts) {
    struct sigaction previous {};
    if (sigaction(number, nullptr, &previous) == 0 && previous.sa_handler == SIG_IGN) continue;
    sigaction(number, &action, nullptr);
  }
}

void HoldStandardDescriptors() {
  for (int fd = 0; fd <= 2; ++fd) {
    if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    int held = open("/dev/null", (fd == 0 ? O_WRONLY : O_RDONLY));
    if (held >= 0 && held != fd) {
      dup2(held, fd);
      close(held);
    }
  }
}

void NoteTemporaryFile(const char* path) {
  InterruptsHeld held;
  state.hasTemporary = 0;
  std::size_t length = std::strlen(path);
  if (length >= sizeof state.temporary) return;
  std::memcpy(state.temporary, path, length + 1);
  state.hasTemporary = 1;
}

void ForgetTemporaryFile(const char* path) {
  InterruptsHeld held;
  if (state.hasTemporary && std::strcmp(state.temporary, path) == 0) state.hasTemporary = 0;
}

bool EchoOff() {
  termios saved{};
  if (!isatty(STDIN_FILENO) || tcgetattr(STDIN_FILENO, &saved) != 0) return false;
  // An interrupt while echo is off turns it back on.
  {
    InterruptsHeld held;
    state.terminal = saved;
    state.hasTerminal = 1;
  }
  termios quiet = saved;
  quiet.c_lflag &= static_cast<tcflag_t>(~ECHO);
  tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet);
  return true;
}

void EchoOn() {
  InterruptsHeld held;
  if (!state.hasTerminal) return;
  tcsetattr(STDIN_FILENO, TCSAFLUSH, &state.terminal);
  state.hasTerminal = 0;
}

static_assert(sizeof(sigset_t) <= sizeof(InterruptsHeld), "room for a signal mask");

InterruptsHeld::InterruptsHeld() {
  sigset_t set = InterruptSet();
  sigset_t previous;
  sigprocmask(SIG_BLOCK, &set, &previous);
  std::memcpy(previous_, &previous, sizeof previous);
}

InterruptsHeld::~InterruptsHeld() {
  sigset_t previous;
  std::memcpy(&previous, previous_, sizeof previous);
  sigprocmask(SIG_SETMASK, &previous, nullptr);
}

}  // namespace folio
