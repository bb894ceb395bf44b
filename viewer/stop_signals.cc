// The signals that stop a server (SIGINT, SIGTERM, SIGHUP), taken by one waiting thread rather than a handler.
#include "viewer/stop_signals.h"

#include <signal.h>
#if defined(__linux__)
#include <unistd.h>
#endif

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <thread>

namespace folio {

namespace {

constexpr long kLookEvery = 100'000'000;  // nanoseconds between two looks at done()

#if defined(__linux__)
sigset_t StopSet() {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGINT);
  sigaddset(&set, SIGTERM);
  sigaddset(&set, SIGHUP);
  return set;
}
#endif

}  // namespace

#if defined(__linux__)

StopSignals::StopSignals() {
  const sigset_t set = StopSet();
  pthread_sigmask(SIG_BLOCK, &set, nullptr);
}

StopSignals::~StopSignals() {
  const sigset_t set = StopSet();
  pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
}

int StopSignals::Wait(const std::function<bool()>& done) {
  const sigset_t set = StopSet();
  const timespec step{0, kLookEvery};
  while (!done()) {
    const int number = sigtimedwait(&set, nullptr, &step);
    if (number > 0) return number;
  }
  return 0;
}

void StopSignals::DieOf(int number) {
  (void)std::fflush(nullptr);
  (void)signal(number, SIG_DFL);
  const sigset_t set = StopSet();
  pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
  (void)raise(number);
  _exit(128 + number);  // not reached: the signal's default action ends the process
}

#else

// Without a way to wait for a signal, only done() ends the wait; an
// interrupt takes the program's default action.
StopSignals::StopSignals() = default;
StopSignals::~StopSignals() = default;

int StopSignals::Wait(const std::function<bool()>& done) {
  while (!done()) std::this_thread::sleep_for(std::chrono::nanoseconds(kLookEvery));
  return 0;
}

void StopSignals::DieOf(int number) {
  (void)std::fflush(nullptr);
  std::_Exit(128 + number);
}

#endif

}  // namespace folio
