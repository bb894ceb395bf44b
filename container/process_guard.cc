// A run's edges: every ending signal cleans up the temporary file and the terminal; closed standard descriptors stay
// held.
#include "container/process_guard.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace folio {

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

void NoteTerminalSettings(const termios& settings) {
  InterruptsHeld held;
  state.terminal = settings;
  state.hasTerminal = 1;
}

void ForgetTerminalSettings() {
  InterruptsHeld held;
  state.hasTerminal = 0;
}

InterruptsHeld::InterruptsHeld() {
  sigset_t set = InterruptSet();
  sigprocmask(SIG_BLOCK, &set, &previous_);
}

InterruptsHeld::~InterruptsHeld() { sigprocmask(SIG_SETMASK, &previous_, nullptr); }

}  // namespace folio
