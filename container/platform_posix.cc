// The platform layer on POSIX systems: descriptors, file facts and links, termios, signals.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <vector>

#include "container/platform.h"

namespace folio {

namespace {

// Links are followed at most this often in one name, as the kernel does.
constexpr int kMostLinksFollowed = 40;

mode_t CreationMode() {
  mode_t mask = umask(0);
  umask(mask);
  return static_cast<mode_t>(0666 & ~mask);
}

FileIdentity IdentityOf(const struct stat& st) {
  return {static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
}

// The rule of FollowedName for one link, whose own facts are given.
bool MayFollowLink(const std::string& path, const struct stat& link) {
  if (link.st_uid == geteuid()) return true;
  struct stat dir;
  if (stat(DirectoryOf(path).c_str(), &dir) != 0) return false;
  const bool shared = (dir.st_mode & S_ISVTX) != 0 && (dir.st_mode & S_IWOTH) != 0;
  return !shared || dir.st_uid == link.st_uid;
}

// What the link at path holds; nothing when it cannot be read.
std::optional<std::string> LinkText(const std::string& path) {
  std::vector<char> text(256);
  for (;;) {
    const ssize_t n = readlink(path.c_str(), text.data(), text.size());
    if (n < 0) return std::nullopt;
    if (static_cast<std::size_t>(n) < text.size()) return std::string(text.data(), static_cast<std::size_t>(n));
    text.resize(text.size() * 2);
  }
}

}  // namespace

std::optional<std::string> OwnProgramPath(const std::string& startedAs) {
  if (std::optional<std::string> own = LinkText("/proc/self/exe")) return own;
  const char* folders = std::getenv("PATH");
  return FindProgram(startedAs, folders ? folders : "");
}

std::optional<std::string> FindProgram(const std::string& name, std::string_view pathVariable) {
  auto real = [](const std::string& path) -> std::optional<std::string> {
    char* resolved = realpath(path.c_str(), nullptr);
    if (resolved == nullptr) return std::nullopt;
    std::string whole(resolved);
    std::free(resolved);
    return whole;
  };
  if (name.empty()) return std::nullopt;
  if (name.find('/') != std::string::npos) return real(name);
  for (std::string_view rest = pathVariable;;) {
    const std::size_t colon = rest.find(':');
    std::string candidate(rest.substr(0, colon));
    if (candidate.empty()) candidate = ".";
    candidate.append("/").append(name);
    struct stat st;
    if (stat(candidate.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(candidate.c_str(), X_OK) == 0)
      return real(candidate);
    if (colon == std::string_view::npos) return std::nullopt;
    rest.remove_prefix(colon + 1);
  }
}

int RunInstead(const std::string& path, const std::vector<std::string>& args) {
  std::vector<char*> argv;
  argv.reserve(args.size() + 1);
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));  // execv copies them
  argv.push_back(nullptr);
  execv(path.c_str(), argv.data());
  return errno;
}

std::optional<FileFacts> LookAt(const std::string& path) {
  struct stat st;
  if (stat(path.c_str(), &st) != 0) return std::nullopt;
  FileFacts facts;
  facts.kind = S_ISREG(st.st_mode) ? FileKind::kRegular : S_ISDIR(st.st_mode) ? FileKind::kDirectory : FileKind::kOther;
  facts.identity = IdentityOf(st);
  facts.permissions = static_cast<std::uint32_t>(st.st_mode & 0777);
  return facts;
}

std::optional<FileIdentity> IdentityOfPath(const std::string& path) {
  const std::optional<FileFacts> facts = LookAt(path);
  return facts ? facts->identity : std::nullopt;
}

std::optional<FileIdentity> IdentityOfDescriptor(int fd) {
  struct stat st;
  if (fstat(fd, &st) != 0) return std::nullopt;
  return IdentityOf(st);
}

std::optional<std::uint64_t> RegularFileSize(int fd) {
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size < 0) return std::nullopt;
  return static_cast<std::uint64_t>(st.st_size);
}

bool IsLink(const std::string& path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

// The walk ends at a name that is no link, or that names nothing the walk
// can look at (such as a descriptor's link in /proc), where the system
// decides.
std::optional<std::string> FollowedName(const std::string& start) {
  std::string path = start;
  for (int followed = 0; followed <= kMostLinksFollowed; ++followed) {
    // The first link on the way, a directory or the name itself, and what follows it.
    std::size_t end = path.find('/', 1);
    struct stat st;
    for (;; end = path.find('/', end + 1)) {
      const std::string name = path.substr(0, end);
      if (lstat(name.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) break;
      if (end == std::string::npos) return path;
    }
    const std::string link = path.substr(0, end);
    if (!MayFollowLink(link, st)) return std::nullopt;
    const std::optional<std::string> to = LinkText(link);
    if (!to || to->empty()) return path;
    const std::string rest = end == std::string::npos ? "" : path.substr(end);
    path = ((*to)[0] == '/' ? *to : DirectoryOf(link) + "/" + *to) + rest;
  }
  return std::nullopt;
}

std::string DirectoryOf(const std::string& path) {
  std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

int OpenForWriting(const std::string& path) { return open(path.c_str(), O_WRONLY | O_CLOEXEC); }

int CreateUniqueFile(char* pattern) { return mkstemp(pattern); }

void SetPermissions(int fd, std::optional<std::uint32_t> replaced) {
  // Where the mode cannot be set, the file keeps mkstemp's 0600.
  (void)fchmod(fd, replaced ? static_cast<mode_t>(*replaced & 0777) : CreationMode());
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

void UseTheUsualUmask() { (void)umask(022); }

void IgnoreBrokenPipe() { (void)signal(SIGPIPE, SIG_IGN); }

namespace {

// Every signal whose default action ends the process, but for SIGKILL and
// SIGSTOP, which no program can catch, and SIGPIPE and SIGXFSZ, which are
// ignored so that a closed pipe or a file-size limit is a failed write.
constexpr int kEndingSignals[] = {
    SIGHUP,    SIGINT,  SIGQUIT, SIGILL,  SIGTRAP, SIGABRT, SIGBUS,    SIGFPE,  SIGUSR1,
    SIGSEGV,   SIGUSR2, SIGALRM, SIGTERM, SIGXCPU, SIGSYS,  SIGVTALRM, SIGPROF,
#if defined(SIGSTKFLT)
    SIGSTKFLT,
#endif
#if defined(SIGIO)
    SIGIO,
#endif
#if defined(SIGPWR)
    SIGPWR,
#endif
};
constexpr int kIgnoredSignals[] = {SIGPIPE, SIGXFSZ};

// Calls act with each signal whose default ends the process and that a
// program can catch: those above and the real-time ones.
template <typename Act>
void ForEachEndingSignal(Act act) {
  for (int number : kEndingSignals) act(number);
#if defined(SIGRTMIN)
  for (int number = SIGRTMIN; number <= SIGRTMAX; ++number) act(number);
#endif
}

// Whether the signal is as a fresh program finds it: neither ignored (as it
// was when the program was started) nor handled by something that runs
// before main, such as a sanitizer's runtime. Only such a signal is taken.
bool HasDefaultAction(int number) {
  struct sigaction current {};
  return sigaction(number, nullptr, &current) == 0 && (current.sa_flags & SA_SIGINFO) == 0 &&
         current.sa_handler == SIG_DFL;
}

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
  ForEachEndingSignal([&set](int number) { sigaddset(&set, number); });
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
  for (int number : kIgnoredSignals) (void)signal(number, SIG_IGN);
  struct sigaction action {};
  action.sa_handler = OnInterrupt;
  action.sa_mask = InterruptSet();
  ForEachEndingSignal([&action](int number) {
    if (HasDefaultAction(number)) (void)sigaction(number, &action, nullptr);
  });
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
