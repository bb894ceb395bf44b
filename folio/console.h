// The one sink all messages go through, and the source of answers typed at prompts.
#pragma once

#include <cstdarg>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "container/pdb_container.h"

// The printf flavour that format checks assume: the C library's printf, or
// what a toolchain names (gnu_printf for mingw-w64's standard stdio, which
// has %zu).
#ifndef FOLIO_PRINTF_ARCHETYPE
#define FOLIO_PRINTF_ARCHETYPE printf
#endif

namespace folio {

// Appends the printf-style text to out; nothing when it formats to nothing.
void AppendFormatted(std::string& out, const char* format, va_list args)
    __attribute__((format(FOLIO_PRINTF_ARCHETYPE, 2, 0)));

class Console {
 public:
  virtual ~Console() = default;

  virtual void Write(std::string_view text) = 0;
  // One answer line without its line end; false at the end of input, with the answer empty.
  virtual bool ReadLine(std::string& answer) = 0;
  // As ReadLine, but a terminal does not show what is typed.
  virtual bool ReadSecretLine(std::string& answer) { return ReadLine(answer); }
  // Everything the input still holds, to its end, its bytes as they are (a
  // source named "-"); nothing when reading it fails (a directory, a closed
  // descriptor). A console without an input of its own has nothing left.
  virtual std::optional<Bytes> ReadRest() { return Bytes(); }

  void Print(const char* format, ...) __attribute__((format(FOLIO_PRINTF_ARCHETYPE, 2, 3)));

  // Prints the prompt (it ends without a line end) and reads the answer; the
  // end of the input gives an empty answer.
  std::string Ask(std::string_view prompt);
};

// The answer carried by one raw input line: the line end (LF, or CR LF) is not
// part of it, and a NUL byte ends it.
std::string AnswerFromLine(std::string_view rawLine);

// Standard output and standard input. A failed write to standard output does
// not stop the run; it is remembered and reported once, at the end. An
// answer is read up to kMaxAnswerLine bytes: a longer line is cut there and
// its rest read as the next answer, so that an input without line ends
// (/dev/zero) cannot fill the memory.
class StdConsole : public Console {
 public:
  void Write(std::string_view text) override;
  bool ReadLine(std::string& answer) override;
  bool ReadSecretLine(std::string& answer) override;
  std::optional<Bytes> ReadRest() override;

  // Flushes and closes standard output. When any write to it failed, here or
  // before (standard output's error flag counts every write through it),
  // says so on standard error under the program's name and gives 1 for a
  // status of 0; any other status is kept.
  int Finish(std::string_view program, int status);

  // Called before anything is printed: where standard output is no
  // terminal, it is written kLargeOutputBuffer bytes at a time rather than
  // the library's few kilobytes (a large database makes a progress line for
  // every record). A terminal keeps its lines as they come.
  void BufferOutputInLargePieces();

 private:
  static constexpr std::size_t kLargeOutputBuffer = std::size_t{64} << 10;
  static constexpr std::size_t kMaxAnswerLine = std::size_t{64} << 10;
  bool failed_ = false;
  std::unique_ptr<char[]> buffer_;  // standard output's, once it is given one; it outlives every write
};

// Standard error for what is printed, standard input for the answers.
class StderrConsole : public StdConsole {
 public:
  void Write(std::string_view text) override;

  // Called last: when any write to standard error failed (the report that
  // standard output failed included), gives 1 for a status of 0; any other
  // status is kept.
  int Finish(int status);

 private:
  bool failed_ = false;
};

// Captures output and answers from a prepared input, for tests and fuzzing.
class StringConsole : public Console {
 public:
  explicit StringConsole(std::string input = {}) : input_(std::move(input)) {}
  void Write(std::string_view text) override { output_.append(text); }
  bool ReadLine(std::string& answer) override;
  std::optional<Bytes> ReadRest() override;
  const std::string& Output() const { return output_; }

 private:
  std::string input_;
  std::size_t pos_ = 0;
  std::string output_;
};

}  // namespace folio
