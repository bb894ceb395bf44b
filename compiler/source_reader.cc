// Reads a folio source line by line, and splits lines into words.
#include "compiler/source_reader.h"

#include <array>
#include <bit>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace folio {

namespace {

constexpr char kLf = '\n';
constexpr char kCr = '\r';
constexpr char kCtrlZ = 0x1A;

// The bytes at which the scan for a line end stops: the line ends and NUL.
constexpr std::array<bool, 256> kStopsScan = [] {
  std::array<bool, 256> stops{};
  for (char c : {kLf, kCr, kCtrlZ, '\0'}) stops[static_cast<unsigned char>(c)] = true;
  return stops;
}();

constexpr std::size_t kWindow = 64;

// The bytes that stop the scan among the kWindow bytes from at (fewer at the
// end of the data), bit n for the byte at + n.
std::uint64_t StopsIn(std::string_view data, std::size_t at) {
  std::uint64_t stops = 0;
  std::size_t n = 0;
#if defined(__SSE2__)
  if (data.size() - at >= kWindow) {
    const __m128i lf = _mm_set1_epi8(kLf);
    const __m128i cr = _mm_set1_epi8(kCr);
    const __m128i ctrlZ = _mm_set1_epi8(kCtrlZ);
    const __m128i zero = _mm_setzero_si128();
    for (; n < kWindow; n += 16) {
      const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data.data() + at + n));
      const __m128i hit = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(block, lf), _mm_cmpeq_epi8(block, cr)),
                                       _mm_or_si128(_mm_cmpeq_epi8(block, ctrlZ), _mm_cmpeq_epi8(block, zero)));
      stops |= std::uint64_t{static_cast<std::uint16_t>(_mm_movemask_epi8(hit))} << n;
    }
    return stops;
  }
#endif
  for (; n < kWindow && at + n < data.size(); ++n) {
    if (kStopsScan[static_cast<unsigned char>(data[at + n])]) stops |= std::uint64_t{1} << n;
  }
  return stops;
}

// The position of the first byte at or after from that stops the scan (a line
// end, a Ctrl-Z or a NUL), or data.size(): a window of 64 bytes looked at
// once serves every line that ends in it.
std::size_t NextStop(SourceReader& reader, std::size_t from) {
  const std::string_view data = reader.data;
  while (from < data.size()) {
    const std::size_t window = from - from % kWindow;
    if (window != reader.windowAt) {
      reader.windowAt = window;
      reader.stops = StopsIn(data, window);
    }
    const std::uint64_t ahead = reader.stops >> (from - window);
    if (ahead != 0) return from + static_cast<std::size_t>(std::countr_zero(ahead));
    from = window + kWindow;
  }
  return data.size();
}

// The first position at or after from whose byte is a blank (blank true) or
// is not one (false), or the line's size: sixteen bytes at a time while
// sixteen are left, so that a word of megabytes costs little more than its bytes.
std::size_t SkipWhile(std::string_view line, std::size_t from, bool blank) {
#if defined(__SSE2__)
  const __m128i space = _mm_set1_epi8(' ');
  const __m128i tab = _mm_set1_epi8('\t');
  const __m128i four = _mm_set1_epi8(4);  // tab, LF, VT, FF and CR are tab + 0 to 4
  while (line.size() - from >= 16) {
    const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(line.data() + from));
    const __m128i afterTab = _mm_sub_epi8(block, tab);
    const __m128i blanks =
        _mm_or_si128(_mm_cmpeq_epi8(block, space), _mm_cmpeq_epi8(_mm_min_epu8(afterTab, four), afterTab));
    auto stops = static_cast<unsigned>(_mm_movemask_epi8(blanks));
    if (blank) stops = ~stops & 0xFFFFu;  // skipping blanks: stop at the first byte that is none
    if (stops != 0) return from + static_cast<std::size_t>(std::countr_zero(stops));
    from += 16;
  }
#endif
  while (from < line.size() && IsWordBlank(line[from]) == blank) ++from;
  return from;
}

// The word that starts at or after from, and where it ends.
std::string_view WordAt(std::string_view line, std::size_t& from) {
  const std::size_t start = SkipWhile(line, from, true);
  const std::size_t end = SkipWhile(line, start, false);
  from = end;
  return line.substr(start, end - start);
}

// Moves the reader from a line's first line-end byte, at end, past the rest
// of the run of line ends; on the last byte at the most.
void PassLineEnds(SourceReader& reader, std::size_t end) {
  const std::string_view data = reader.data;
  reader.pos = end + 1;
  while (reader.pos < data.size() && (data[reader.pos] == kLf || data[reader.pos] == kCr)) ++reader.pos;
  if (reader.pos >= data.size()) reader.pos = data.size() - 1;  // the step back onto the last byte
}

}  // namespace

bool ReadSourceLine(SourceReader& reader, std::string_view& line) {
  const std::string_view data = reader.data;
  const std::size_t size = data.size();
  if (reader.pos + 1 >= size) return false;  // fewer than two bytes remain
  const std::size_t start = reader.pos;
  if (data[start] == kCtrlZ) {
    reader.pos = start + 1;
    return false;
  }
  // One look at each byte finds the line end and the first NUL: sixteen or
  // eight bytes at a time, the first byte that stops the scan picked out of
  // the block's mask.
  std::size_t end = start;
  std::size_t nul = std::string_view::npos;
  for (;;) {
    end = NextStop(reader, end);
    if (end == size || data[end] != '\0') break;
    if (nul == std::string_view::npos) nul = end - start;
    ++end;
  }
  std::size_t length = end - start;
  if (end == size) {
    reader.pos = size;
  } else if (data[end] == kCtrlZ) {
    reader.pos = end + 1;  // the Ctrl-Z ends the line and is not part of it
  } else {
    ++length;  // the first line-end byte is
    PassLineEnds(reader, end);
  }
  line = data.substr(start, nul != std::string_view::npos ? nul : length);
  return true;
}

void StepOverLine(SourceReader& reader, std::string_view line) {
  // A line that ends in its first line-end byte was neither cut at a NUL nor
  // ended by a Ctrl-Z or the end of the data: the rest is the run of line ends.
  if (!line.empty() && (line.back() == kLf || line.back() == kCr)) {
    PassLineEnds(reader, reader.pos + line.size() - 1);
    return;
  }
  ReadSourceLine(reader, line);
}

bool ReadSourceLine(SourceReader& reader, std::string& line) {
  std::string_view view;
  if (!ReadSourceLine(reader, view)) return false;
  line.assign(view);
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

int FileLineOf(const std::vector<std::size_t>& fileLines, int line) {
  if (line < 1 || static_cast<std::size_t>(line) > fileLines.size()) return line;
  return static_cast<int>(fileLines[static_cast<std::size_t>(line) - 1]);  // no more lines than a 1 GiB input has bytes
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
