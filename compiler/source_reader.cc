// Reads a folio source line by line, and splits lines into words.
#include "compiler/source_reader.h"

namespace folio {

namespace {

constexpr char kLf = '\n';
constexpr char kCr = '\r';
constexpr char kCtrlZ = 0x1A;

// The word that starts at or after from, and where it ends.
std::string_view WordAt(std::string_view line, std::size_t& from) {
  std::size_t start = from;
  while (start < line.size() && IsWordBlank(line[start])) ++start;
  std::size_t end = start;
  while (end < line.size() && !IsWordBlank(line[end])) ++end;
  from = end;
  return line.substr(start, end - start);
}

}  // namespace

bool ReadSourceLine(SourceReader& reader, std::string& line) {
  const std::string_view data = reader.data;
  const std::size_t size = data.size();
  if (reader.pos + 1 >= size) return false;  // fewer than two bytes remain
  line.clear();
  bool first = true;
  for (;;) {
    const bool atEnd = reader.pos >= size;
    const char c = atEnd ? '\0' : data[reader.pos++];
    if ((atEnd || c == kCtrlZ) && first) return false;
    first = false;
    if (!atEnd && c != kCtrlZ) line.push_back(c);
    if (atEnd || c == kCtrlZ || c == kLf || c == kCr) {
      if (c == kLf || c == kCr) {
        while (reader.pos < size && (data[reader.pos] == kLf || data[reader.pos] == kCr)) ++reader.pos;
        if (reader.pos >= size) reader.pos = size - 1;  // the step back onto the last byte
      }
      break;
    }
  }
  std::size_t nul = line.find('\0');
  if (nul != std::string::npos) line.resize(nul);
  return true;
}

std::vector<std::size_t> FileLineNumbers(std::string_view data) {
  std::vector<std::size_t> numbers;
  SourceReader reader{data};
  std::string line;
  std::size_t counted = 0;  // bytes whose line ends are in fileLine
  std::size_t fileLine = 1;
  for (;;) {
    const std::size_t start = reader.pos;
    if (!ReadSourceLine(reader, line)) break;
    for (; counted < start; ++counted) {
      const char c = data[counted];
      if (c == kLf || (c == kCr && (counted + 1 >= data.size() || data[counted + 1] != kLf))) ++fileLine;
    }
    numbers.push_back(fileLine);
  }
  return numbers;
}

std::string_view FirstWord(std::string_view line) {
  std::size_t from = 0;
  return WordAt(line, from);
}

std::string_view SecondWord(std::string_view line) {
  std::size_t from = 0;
  WordAt(line, from);
  return WordAt(line, from);
}

}  // namespace folio
