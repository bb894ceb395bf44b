// The start-up of foliobuild: switches and options, banner, usage, prompts and source directives.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "compiler/options.h"
#include "folio/console.h"

namespace folio {

// Takes OUTFILE, OUTNAME and PNTFILE from the source; a later one of a kind
// replaces an earlier one. A value that begins with a double quote is the
// text between the line's first and second double quotes.
void ScanDirectives(std::string_view source, CompileSettings& settings);

// Runs foliobuild with the words after the program name; returns the exit
// status: 1 when no database was written, 2 for an unknown long option or,
// with --strict, when a warning or error was printed, 0 otherwise. Messages
// in the GNU style go to errors.
int RunFoliobuild(const std::vector<std::string>& args, Console& console, Console& errors);
inline int RunFoliobuild(const std::vector<std::string>& args, Console& console) {
  return RunFoliobuild(args, console, console);
}

}  // namespace folio
