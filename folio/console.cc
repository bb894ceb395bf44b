// The one sink all messages go through, and the source of answers typed at prompts.
#include "folio/console.h"

#include <cstdarg>
#include <cstdio>
#include <vector>

#include "container/platform.h"

namespace folio {

void AppendFormatted(std::string& out, const char* format, va_list args) {
  va_list copy;
  va_copy(copy, args);
  const int n = std::vsnprintf(nullptr, 0, format, copy);
  va_end(copy);
  if (n <= 0) return;
  const std::size_t start = out.size();
  out.resize(start + static_cast<std::size_t>(n) + 1);
  (void)std::vsnprintf(out.data() + start, static_cast<std::size_t>(n) + 1, format, args);  // n bytes, measured above
  out.pop_back();  // the NUL written after them
}

void Console::Print(const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::string text;
  AppendFormatted(text, format, args);
  va_end(args);
  if (!text.empty()) Write(text);
}

std::string Console::Ask(std::string_view prompt) {
  Write(prompt);
  std::string answer;
  ReadLine(answer);
  return answer;
}

std::string AnswerFromLine(std::string_view raw) {
  if (!raw.empty() && raw.back() == '\n') raw.remove_suffix(1);
  if (!raw.empty() && raw.back() == '\r') raw.remove_suffix(1);
  std::size_t nul = raw.find('\0');
  if (nul != std::string_view::npos) raw = raw.substr(0, nul);
  return std::string(raw);
}

void StdConsole::Write(std::string_view text) {
#if defined(__GLIBC__)
  // The programs print from one thread: the stream's lock, taken and let go
  // for every line, is not needed.
  if (fwrite_unlocked(text.data(), 1, text.size(), stdout) != text.size()) failed_ = true;
#else
  if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size()) failed_ = true;
#endif
}

bool StdConsole::ReadLine(std::string& answer) {
  if (std::fflush(stdout) != 0) failed_ = true;
  std::string raw;
  int c;
  while ((c = std::getchar()) != EOF) {
    raw.push_back(static_cast<char>(c));
    if (c == '\n') break;
  }
  answer = AnswerFromLine(raw);
  return !raw.empty();
}

bool StdConsole::ReadSecretLine(std::string& answer) {
  if (std::fflush(stdout) != 0) failed_ = true;
  bool terminal = EchoOff();  // an interrupt while echo is off turns it back on
  bool ok = ReadLine(answer);
  if (terminal) {
    EchoOn();
    Write("\n");
  }
  return ok;
}

void StdConsole::BufferOutputInLargePieces() {
  if (buffer_ || IsTerminal(kStandardOutputDescriptor)) return;
  buffer_ = std::make_unique<char[]>(kLargeOutputBuffer);
  if (std::setvbuf(stdout, buffer_.get(), _IOFBF, kLargeOutputBuffer) != 0) buffer_.reset();
}

void StderrConsole::Write(std::string_view text) { (void)std::fwrite(text.data(), 1, text.size(), stderr); }

int StdConsole::Finish(std::string_view program, int status) {
  bool ok = !failed_ && std::fflush(stdout) == 0 && !std::ferror(stdout);
  if (std::fclose(stdout) != 0) ok = false;
  if (ok) return status;
  std::fprintf(stderr, "%.*s: write error on standard output\n", static_cast<int>(program.size()), program.data());
  return status == 0 ? 1 : status;
}

bool StringConsole::ReadLine(std::string& answer) {
  if (pos_ >= input_.size()) {
    answer.clear();
    return false;
  }
  std::size_t end = input_.find('\n', pos_);
  end = end == std::string::npos ? input_.size() : end + 1;
  answer = AnswerFromLine(std::string_view(input_).substr(pos_, end - pos_));
  pos_ = end;
  return true;
}

}  // namespace folio
