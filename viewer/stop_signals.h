// The signals that stop a server (SIGINT, SIGTERM, SIGHUP), taken by one waiting thread rather than a handler.
#pragma once

#include <functional>

namespace folio {

// Holds the stop signals back from this thread and every thread started
// while it lives, so that only Wait takes them. Every system call of the
// waiting is in this unit.
class StopSignals {
 public:
  StopSignals();
  ~StopSignals();
  StopSignals(const StopSignals&) = delete;
  StopSignals& operator=(const StopSignals&) = delete;

  // Waits for a stop signal and gives its number, or gives 0 once done()
  // is true; done is asked about ten times a second.
  int Wait(const std::function<bool()>& done);

  // Ends the process of the signal, as if it had not been held back, so the
  // caller sees how the run ended; a signal that was ignored at the start
  // cannot arrive.
  [[noreturn]] void DieOf(int number);
};

}  // namespace folio
