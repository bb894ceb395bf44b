// A run's edges: interrupts clean up the temporary file and the terminal; closed standard descriptors stay held.
#include "container/process_guard.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace folio {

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
