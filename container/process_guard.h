// A run's edges: every ending signal cleans up the temporary file and the terminal; closed standard descriptors stay
// held.
#pragma once

#include <signal.h>
#include <termios.h>

namespace folio {

// Ignores SIGPIPE and SIGXFSZ, so that a closed pipe on standard output or a
// file-size limit is a failed write rather than the end of the run. On any
// other signal whose default action ends the process (SIGINT, SIGTERM,
// SIGHUP, SIGQUIT, SIGUSR1, SIGALRM, SIGXCPU, the real-time signals and the
// rest), removes the noted temporary file, restores the noted terminal
// settings and then dies of the same signal, so the caller sees how the run
// ended. A signal that was ignored when the program started stays ignored,
// and one that something before main already handles (a sanitizer) is left
// to it.
void InstallInterruptCleanup();

// A standard descriptor (0, 1 or 2) that is closed at start is held by
// /dev/null opened the other way round, so every read or write on it still
// fails as on a closed descriptor, while no file the program opens can take
// its number (and have messages written into it).
void HoldStandardDescriptors();

// The one temporary file an interrupt removes: noting another replaces it;
// forgetting a path that is not the noted one does nothing. A path too long
// for the handler's buffer is not noted.
void NoteTemporaryFile(const char* path);
void ForgetTemporaryFile(const char* path);

// The settings an interrupt gives back to the terminal on standard input.
void NoteTerminalSettings(const termios& settings);
void ForgetTerminalSettings();

// Holds back the signals above for its lifetime, so that creating a
// temporary file and noting it (or renaming or removing it and forgetting
// it) is one step for the handler.
class InterruptsHeld {
 public:
  InterruptsHeld();
  ~InterruptsHeld();
  InterruptsHeld(const InterruptsHeld&) = delete;
  InterruptsHeld& operator=(const InterruptsHeld&) = delete;

 private:
  sigset_t previous_;
};

}  // namespace folio
