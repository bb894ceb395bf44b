// Runs a built program in a directory with given arguments and input, and captures what it prints: CreateProcess with
// pipes.
#define WIN32_LEAN_AND_MEAN
#define NOMINMAX
#include <windows.h>

#include <algorithm>
#include <stdexcept>
#include <thread>

#include "tests/support/run_program.h"

namespace folio::testing {

namespace {

// One word of a command line as the C runtime splits it again: quoted when it
// holds blanks or quotes (or is empty), with the backslashes before a quote
// doubled.
std::string Quoted(const std::string& word) {
  if (!word.empty() && word.find_first_of(" \t\n\v\"") == std::string::npos) return word;
  std::string out = "\"";
  std::size_t backslashes = 0;
  for (char c : word) {
    if (c == '\\') {
      ++backslashes;
      continue;
    }
    out.append(c == '"' ? 2 * backslashes + 1 : backslashes, '\\');
    backslashes = 0;
    out.push_back(c);
  }
  out.append(2 * backslashes, '\\');
  out.push_back('"');
  return out;
}

// A pipe whose one end the child inherits.
struct Pipe {
  HANDLE read = nullptr;
  HANDLE write = nullptr;
};

Pipe MakePipe(bool childReads) {
  SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  Pipe pipe;
  if (!CreatePipe(&pipe.read, &pipe.write, &inherit, 0)) throw std::runtime_error("CreatePipe");
  SetHandleInformation(childReads ? pipe.write : pipe.read, HANDLE_FLAG_INHERIT, 0);
  return pipe;
}

void ReadAll(HANDLE from, std::string& into) {
  char buffer[65536];
  DWORD n = 0;
  while (::ReadFile(from, buffer, sizeof buffer, &n, nullptr) && n > 0) into.append(buffer, n);
}

}  // namespace

ProgramResult RunProgram(const std::string& program, const std::vector<std::string>& args, const std::string& input,
                         const std::string& directory, const std::string& programName) {
  // Typed in cmd, a program is named without its ".exe", and argv[0] is what was typed.
  std::string name = programName;
  if (name.empty())
    name = program.size() > 4 && program.ends_with(".exe") ? program.substr(0, program.size() - 4) : program;
  std::string commandLine = Quoted(name);
  for (const std::string& arg : args) commandLine += " " + Quoted(arg);
  Pipe in = MakePipe(true), out = MakePipe(false), err = MakePipe(false);
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = in.read;
  startup.hStdOutput = out.write;
  startup.hStdError = err.write;
  PROCESS_INFORMATION process{};
  const BOOL started = CreateProcessA(program.c_str(), commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr,
                                      directory.c_str(), &startup, &process);
  CloseHandle(in.read);
  CloseHandle(out.write);
  CloseHandle(err.write);
  ProgramResult result;
  if (!started) {
    CloseHandle(in.write);
    CloseHandle(out.read);
    CloseHandle(err.read);
    result.exitStatus = 127;
    return result;
  }
  // Standard input is written and standard error read on threads of their
  // own, so that no pipe fills while another is waited for.
  std::thread writer([&] {
    DWORD n = 0;
    for (std::size_t written = 0; written < input.size(); written += n) {
      const DWORD piece = static_cast<DWORD>(std::min<std::size_t>(input.size() - written, 1 << 16));
      if (!WriteFile(in.write, input.data() + written, piece, &n, nullptr) || n == 0) break;
    }
    CloseHandle(in.write);
  });
  std::thread errors([&] { ReadAll(err.read, result.errors); });
  ReadAll(out.read, result.output);
  writer.join();
  errors.join();
  CloseHandle(out.read);
  CloseHandle(err.read);
  WaitForSingleObject(process.hProcess, INFINITE);
  DWORD code = 0;
  GetExitCodeProcess(process.hProcess, &code);
  CloseHandle(process.hProcess);
  CloseHandle(process.hThread);
  result.exitStatus = static_cast<int>(code);
  return result;
}

bool IsPosixSystem() { return false; }

bool EndedBySignal(int, int) { return false; }

bool RunsThroughEmulator() { return false; }

std::vector<std::string> BuiltProgramCommand(const std::string& program) { return {program}; }

bool GiveToUser(const std::string& /*path*/, int /*user*/) { return false; }

bool GiveLinkToUser(const std::string& /*path*/, int /*user*/) { return false; }

bool RunsAsUser(int /*user*/) { return false; }

bool CanRunUnprivileged() { return false; }

ProgramResult RunUnprivileged(const TempDir& dir, const std::string& program, const std::vector<std::string>& args,
                              const std::string& input) {
  return RunProgram(program, args, input, dir.path());
}

// A closed standard output, /dev/full, signals and pseudo-terminals are POSIX's:
// the tests that need them skip here.
ProgramResult RunWithStdout(const std::string&, const std::vector<std::string>&, const std::string&, StdoutTarget) {
  throw std::runtime_error("RunWithStdout is POSIX-only");
}

RunningProgram::RunningProgram(const std::string& program, const std::vector<std::string>& args,
                               const std::string& directory, bool terminal)
    : terminal_(terminal) {
  if (terminal) throw std::runtime_error("a pseudo-terminal is POSIX-only");
  std::string commandLine = Quoted(program);
  for (const std::string& arg : args) commandLine += " " + Quoted(arg);
  Pipe out = MakePipe(false);
  HANDLE none =
      CreateFileA("NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
  SetHandleInformation(none, HANDLE_FLAG_INHERIT, HANDLE_FLAG_INHERIT);
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = none;
  startup.hStdOutput = out.write;
  startup.hStdError = out.write;
  PROCESS_INFORMATION process{};
  const BOOL started = CreateProcessA(program.c_str(), commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr,
                                      directory.c_str(), &startup, &process);
  CloseHandle(none);
  CloseHandle(out.write);
  if (!started) {
    CloseHandle(out.read);
    throw std::runtime_error("CreateProcess");
  }
  CloseHandle(process.hThread);
  process_ = process.hProcess;
  pid_ = static_cast<int>(process.dwProcessId);
  fd_ = -1;
  pipe_ = out.read;
}

RunningProgram::~RunningProgram() {
  if (process_) {
    TerminateProcess(process_, 1);
    Wait();
  }
  if (pipe_) CloseHandle(pipe_);
}

bool RunningProgram::ReadUntil(const std::string& text) {
  char buffer[4096];
  while (output_.find(text) == std::string::npos) {
    // Nothing for ten seconds fails, as a poll would.
    DWORD ready = 0;
    for (int i = 0; i < 1000 && PeekNamedPipe(pipe_, nullptr, 0, nullptr, &ready, nullptr) && ready == 0; ++i)
      Sleep(10);
    DWORD n = 0;
    if (ready == 0 || !::ReadFile(pipe_, buffer, sizeof buffer, &n, nullptr) || n == 0) return false;
    output_.append(buffer, n);
  }
  return true;
}

void RunningProgram::Signal(int) const {}

int RunningProgram::Wait() {
  if (!process_) return -1;
  // A program that outlives a minute is ended, so a test fails rather than hangs.
  if (WaitForSingleObject(process_, 60000) != WAIT_OBJECT_0) {
    TerminateProcess(process_, 1);
    WaitForSingleObject(process_, INFINITE);
  }
  DWORD code = 0;
  GetExitCodeProcess(process_, &code);
  CloseHandle(process_);
  process_ = nullptr;
  pid_ = -1;
  return static_cast<int>(code);
}

}  // namespace folio::testing
