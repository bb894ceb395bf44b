// Reads a folio source line by line, and splits lines into words.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace folio {

// The whole source in memory with the position of the next line.
struct SourceReader {
  std::string_view data;
  std::size_t pos = 0;  // may be set to any line start
  // Where the bytes that end a line lie in the 64 bytes from windowAt (bit
  // n: the byte windowAt + n), kept from line to line: most lines are
  // shorter than that. Set for whatever window pos lies in.
  std::size_t windowAt = std::string_view::npos;
  std::uint64_t stops = 0;
};

// Reads the next line into line: its characters, then its first line-end byte
// (LF or CR) if it had one. A run of line-end bytes ends one line. False at
// the end of the input: fewer than two bytes left, a Ctrl-Z at the start of a
// line. A NUL byte ends the line's text (what follows it up to the line end is
// dropped), but not the line.
// The line is a view into the reader's data.
bool ReadSourceLine(SourceReader& reader, std::string_view& line);
bool ReadSourceLine(SourceReader& reader, std::string& line);
// Moves the reader, at the start of a line that ReadSourceLine gave as line,
// to where reading it again would: most often without looking at its bytes.
void StepOverLine(SourceReader& reader, std::string_view line);

// Blanks for the word rules: space, tab, LF, VT, FF and CR.
// Looked up in a table: the test runs for nearly every byte of every word.
inline constexpr std::array<bool, 256> kWordBlanks = [] {
  std::array<bool, 256> blanks{};
  for (unsigned char c : {' ', '\t', '\n', '\v', '\f', '\r'}) blanks[c] = true;
  return blanks;
}();
constexpr bool IsWordBlank(char c) { return kWordBlanks[static_cast<unsigned char>(c)]; }

// For each line ReadSourceLine gives, in order, the number of the line of the
// file it starts on, counting from 1: a run of line ends is one line end to the
// reader but one or more to an editor (LF, CR LF or a lone CR each end one).
std::vector<std::size_t> FileLineNumbers(std::string_view data);

// The file's line of the reader's line, from FileLineNumbers' table; the
// reader's own number when the table does not reach it.
int FileLineOf(const std::vector<std::size_t>& fileLines, int line);

std::string_view FirstWord(std::string_view line);
std::string_view SecondWord(std::string_view line);

}  // namespace folio
