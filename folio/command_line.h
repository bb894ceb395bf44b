// The command line as every program reads it: long options anywhere, the quiet switch, usage requests and ".PDB" names.
#pragma once

#include <optional>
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
  std::vector<std::string> args;       // the other words, in their order
  std::vector<std::string> options;    // the program's own long options, as given, in their order
  bool quiet = false;                  // --quiet, or a quiet switch (TakeQuietSwitches)
  std::optional<std::string> unknown;  // the first word beginning with "--" that names no option
  Request request = Request::kNone;
};

// Splits words (the program name not among them). Every program knows
// --help, --version and --quiet; known lists its other long options. A known
// option that ends in "=" takes a value: it matches every word that begins
// with it ("--output=" matches "--output=doc.pdb" and "--output=").
CommandLine ReadCommandLine(std::span<const std::string> words, std::span<const std::string_view> known = {});

// What a program says on standard error, before its usage text, about the
// unknown option of a command line: "foliobuild: unrecognized option '--bogus'".
std::string UnrecognizedOption(std::string_view program, std::string_view option);

// A quiet switch is known by its first two characters: one of marks, then
// "q". Any of them makes the run quiet; the last word, when it is one, is
// taken out of args, while one elsewhere still counts as a position.
void TakeQuietSwitches(CommandLine& line, std::string_view marks);

// Whether the word asks for the usage text: "?" as its first or its second character.
bool AsksForUsage(std::string_view word);

// Whether a run would write its output to standard output: it is no request
// for the usage or version, and its second position, the output, is "-".
bool OutputIsStandardOutput(const CommandLine& line);

// A database file's name ends in this, in any letter case.
inline constexpr std::string_view kPdbEnding = ".PDB";
// The ending foliobuild gives the database names it completes.
inline constexpr std::string_view kPdbWrittenEnding = ".pdb";

// The name without its ".PDB" ending (in any case); a name that is no more
// than the ending, or has none, stays as it is.
std::string WithoutPdbEnding(std::string name);

// The name with ending appended, unless it ends in ".PDB" (in any case) already.
std::string WithPdbEnding(std::string name, std::string_view ending);

// The path with extension in place of its own: what follows the name's last
// dot, unless that dot begins the name.
std::string WithExtension(const std::string& path, std::string_view extension);

}  // namespace folio
