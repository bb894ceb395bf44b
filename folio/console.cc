// The one sink all messages go through, and the source of answers typed at prompts.
#include "folio/console.h"

#include <algorithm>
#include <climits>
#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <optional>
#include <vector>

#include "container/platform.h"
#include "container/read_file.h"

namespace folio {

namespace {

// Appends value formatted by directive, one conversion of a printf format.
template <typename Value>
void AppendConverted(std::string& out, const std::string& directive, Value value) {
  const int n = std::snprintf(nullptr, 0, directive.c_str(), value);
  if (n <= 0) return;
  const std::size_t start = out.size();
  out.resize(start + static_cast<std::size_t>(n) + 1);
  (void)std::snprintf(out.data() + start, static_cast<std::size_t>(n) + 1, directive.c_str(),
                      value);  // n bytes, measured
  out.pop_back();              // the NUL written after them
}

// A string argument, appended as it is: at most precision bytes when one is
// given, padded with blanks to the width. Room is made for the rest of the
// format too and a few bytes more (a line end the caller adds), so that a
// long message is copied once.
void AppendString(std::string& out, const char* text, std::optional<std::size_t> precision, std::size_t width,
                  bool leftAligned, std::size_t rest) {
  if (!text) text = "(null)";
  const std::size_t length = precision ? strnlen(text, *precision) : std::strlen(text);
  const std::size_t padding = width > length ? width - length : 0;
  constexpr std::size_t kSlack = 16;
  out.reserve(out.size() + padding + length + rest + kSlack);
  if (!leftAligned) out.append(padding, ' ');
  out.append(text, length);
  if (leftAligned) out.append(padding, ' ');
}

}  // namespace

namespace {

// One conversion of a printf format, as printf reads it: flags, width,
// precision, length and type, with a width or precision of * written out as
// its number.
struct Conversion {
  std::string directive = "%";
  bool leftAligned = false;
  std::size_t width = 0;
  std::optional<std::size_t> precision;  // none, or a negative one given
  std::string_view length;
  char type = '\0';  // none when the format ends inside the conversion
};

// Digits from p on, as far as they go; a number past INT_MAX counts as INT_MAX.
std::int64_t ReadDigits(const char*& p, std::string& directive) {
  std::int64_t value = 0;
  for (; *p >= '0' && *p <= '9'; ++p) {
    value = std::min<std::int64_t>(value * 10 + (*p - '0'), INT_MAX);
    directive += *p;
  }
  return value;
}

// The conversion that p stands at, just after its "%"; p is left after it.
Conversion ReadConversion(const char*& p, va_list& rest) {
  Conversion c;
  while (*p != '\0' && std::strchr("-+ #0", *p)) c.directive += *p++;
  c.leftAligned = c.directive.find('-') != std::string::npos;
  std::int64_t width = 0;
  if (*p == '*') {
    ++p;
    width = va_arg(rest, int);
    if (width < 0) {  // a negative width aligns to the left
      c.leftAligned = true;
      width = -width;
      c.directive += '-';
    }
    c.directive += std::to_string(width);
  } else {
    width = ReadDigits(p, c.directive);
  }
  c.width = static_cast<std::size_t>(width);
  if (*p == '.') {
    ++p;
    std::string digits;
    const std::int64_t precision = *p == '*' ? (++p, va_arg(rest, int)) : ReadDigits(p, digits);
    if (precision >= 0) {
      c.precision = static_cast<std::size_t>(precision);
      c.directive += '.';
      c.directive += std::to_string(precision);
    }
  }
  const char* lengthStart = p;
  while (*p != '\0' && std::strchr("hlLqjzt", *p)) ++p;
  c.length = std::string_view(lengthStart, static_cast<std::size_t>(p - lengthStart));
  c.directive.append(c.length);
  if (*p == '\0') return c;
  c.type = *p++;
  c.directive += c.type;
  return c;
}

// Appends the argument of an integer conversion, read as its length says.
// NOLINTBEGIN(bugprone-branch-clone): long, ptrdiff_t and intmax_t are one type on some systems, not on all
void AppendInteger(std::string& out, const Conversion& c, va_list& rest) {
  const bool isSigned = c.type == 'd' || c.type == 'i';
  const std::string_view n = c.length;
  if (n == "l") {
    isSigned ? AppendConverted(out, c.directive, va_arg(rest, long))
             : AppendConverted(out, c.directive, va_arg(rest, unsigned long));
  } else if (n == "ll" || n == "q") {
    isSigned ? AppendConverted(out, c.directive, va_arg(rest, long long))
             : AppendConverted(out, c.directive, va_arg(rest, unsigned long long));
  } else if (n == "z" || n == "t") {
    isSigned ? AppendConverted(out, c.directive, va_arg(rest, std::ptrdiff_t))
             : AppendConverted(out, c.directive, va_arg(rest, std::size_t));
  } else if (n == "j") {
    isSigned ? AppendConverted(out, c.directive, va_arg(rest, std::intmax_t))
             : AppendConverted(out, c.directive, va_arg(rest, std::uintmax_t));
  } else {  // hh and h are passed as int
    isSigned ? AppendConverted(out, c.directive, va_arg(rest, int))
             : AppendConverted(out, c.directive, va_arg(rest, unsigned));
  }
}
// NOLINTEND(bugprone-branch-clone)

}  // namespace

// The C library's formatting counts its result in an int, so one message of
// 2 GiB or more would come out empty: each conversion is formatted here on
// its own, and a string, the one argument that long, is copied as it is.
void AppendFormatted(std::string& out, const char* format, va_list args) {
  va_list rest;
  va_copy(rest, args);
  const char* p = format;
  while (*p != '\0') {
    const char* percent = std::strchr(p, '%');
    if (!percent) {
      out.append(p);
      break;
    }
    out.append(p, percent);
    p = percent + 1;
    const Conversion c = ReadConversion(p, rest);
    switch (c.type) {
      case '%': out += '%'; break;
      case 's':
        AppendString(out, va_arg(rest, const char*), c.precision, c.width, c.leftAligned, std::strlen(p));
        break;
      case 'c': AppendConverted(out, c.directive, va_arg(rest, int)); break;
      case 'd':
      case 'i':
      case 'u':
      case 'o':
      case 'x':
      case 'X': AppendInteger(out, c, rest); break;
      case 'p': AppendConverted(out, c.directive, va_arg(rest, void*)); break;
      case 'e':
      case 'E':
      case 'f':
      case 'F':
      case 'g':
      case 'G':
      case 'a':
      case 'A':
        if (c.length == "L") {
          AppendConverted(out, c.directive, va_arg(rest, long double));
        } else {
          AppendConverted(out, c.directive, va_arg(rest, double));
        }
        break;
      default: break;  // the end of the format, or no conversion the format check lets through
    }
    if (c.type == '\0') break;
  }
  va_end(rest);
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
  // The LF has to go first, or the CR before it would not be at the back: "yes\r\n" becomes "yes".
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
  while (raw.size() < kMaxAnswerLine && (c = std::getchar()) != EOF) {
    raw.push_back(static_cast<char>(c));
    if (c == '\n') break;
  }
  answer = AnswerFromLine(raw);
  return !raw.empty();
}

std::optional<Bytes> StdConsole::ReadRest() {
  // One byte past the bound is enough to tell that the input is too large.
  Bytes rest;
  std::uint8_t buffer[65536];
  std::size_t n;
  while (rest.size() <= kMaxInputSize && (n = std::fread(buffer, 1, sizeof buffer, stdin)) > 0) {
    rest.insert(rest.end(), buffer, buffer + n);
  }
  if (std::ferror(stdin)) return std::nullopt;
  return rest;
}

namespace {

// Turns the terminal's echo off for its lifetime, and back on however that
// ends (an exception included); an interrupt meanwhile turns it on too.
class EchoHeldOff {
 public:
  EchoHeldOff() : terminal_(EchoOff()) {}
  ~EchoHeldOff() {
    if (terminal_) EchoOn();
  }
  EchoHeldOff(const EchoHeldOff&) = delete;
  EchoHeldOff& operator=(const EchoHeldOff&) = delete;
  bool Terminal() const { return terminal_; }

 private:
  bool terminal_;
};

}  // namespace

bool StdConsole::ReadSecretLine(std::string& answer) {
  if (std::fflush(stdout) != 0) failed_ = true;
  bool ok;
  bool terminal;
  {
    const EchoHeldOff echoOff;
    terminal = echoOff.Terminal();
    ok = ReadLine(answer);
  }
  if (terminal) Write("\n");
  return ok;
}

void StdConsole::BufferOutputInLargePieces() {
  if (buffer_ || IsTerminal(kStandardOutputDescriptor)) return;
  buffer_ = std::make_unique<char[]>(kLargeOutputBuffer);
  if (std::setvbuf(stdout, buffer_.get(), _IOFBF, kLargeOutputBuffer) != 0) buffer_.reset();
}

void StderrConsole::Write(std::string_view text) {
  if (std::fwrite(text.data(), 1, text.size(), stderr) != text.size()) failed_ = true;
}

int StderrConsole::Finish(int status) {
  if (std::fflush(stderr) != 0 || std::ferror(stderr)) failed_ = true;
  return failed_ && status == 0 ? 1 : status;
}

int StdConsole::Finish(std::string_view program, int status) {
  bool ok = !failed_ && std::fflush(stdout) == 0 && !std::ferror(stdout);
  if (std::fclose(stdout) != 0) ok = false;
  if (ok) return status;
  std::string said(program);
  said += ": write error on standard output\n";
  (void)std::fwrite(said.data(), 1, said.size(), stderr);  // a failure here shows in the status of standard error
  return status == 0 ? 1 : status;
}

bool StringConsole::ReadLine(std::string& answer) {
  if (pos_ >= input_.size()) {
    answer.clear();
    return false;
  }
  std::size_t end = input_.find('\n', pos_);
  // end is one past the line end: "a\nb" gives "a" and moves pos_ to 2, then "b", then false.
  end = end == std::string::npos ? input_.size() : end + 1;
  answer = AnswerFromLine(std::string_view(input_).substr(pos_, end - pos_));
  pos_ = end;
  return true;
}

std::optional<Bytes> StringConsole::ReadRest() {
  Bytes rest(input_.begin() + static_cast<std::ptrdiff_t>(std::min(pos_, input_.size())), input_.end());
  pos_ = input_.size();
  return rest;
}

}  // namespace folio
