// The command line as every program reads it: long options anywhere, the quiet switch, usage requests and ".PDB" names.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace folio {

// What --help or --version asks for, whichever of them came first.
enum class Request { kNone, kHelp, kVersion };

// The words of a command line with the options that begin with "--" taken
// out: they stand anywhere and take no position.
struct CommandLine {
  std::vector<std::string> args;          // the other words, in their order
  std::vector<std::string_view> options;  // the program's own long options, in their order
  bool quiet = false;                     // --quiet, or a quiet switch (TakeQuietSwitches)
  bool unknown = false;                   // a word beginning with "--" that names no option
  Request request = Request::kNone;
};

// Splits words (the program name not among them). Every program knows
// --help, --version and --quiet; known lists its other long options.
CommandLine ReadCommandLine(std::span<const std::string> words, std::span<const std::string_view> known = {});

// A quiet switch is known by its first two characters: one of marks, then
// "q". Any of them makes the run quiet; the last word, when it is one, is
// taken out of args, while one elsewhere still counts as a position.
void TakeQuietSwitches(CommandLine& line, std::string_view marks);

// Whether the word asks for the usage text: "?" as its first or its second character.
bool AsksForUsage(std::string_view word);

// A database file's name ends in this, in any letter case.
inline constexpr std::string_view kPdbEnding = ".PDB";
// The ending foliobuild gives the database names it completes.
inline constexpr std::string_view kPdbWrittenEnding = ".pdb";

// The name without its ".PDB" ending (in any case); a name that is no more
// than the ending, or has none, stays as it is.
std::string WithoutPdbEnding(std::string name);

// The name with ending appended, unless it ends in ".PDB" (in any case) already.
std::string WithPdbEnding(std::string name, std::string_view ending);

}  // namespace folio
