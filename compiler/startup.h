// The start-up of foliobuild: switches, banner, usage, prompts and source directives.
#pragma once

#include <string>
#include <vector>

#include "folio/console.h"

namespace folio {

// Runs foliobuild with the words after the program name; returns the exit
// status: 1 when no database was written, 0 otherwise.
int RunFoliobuild(const std::vector<std::string>& args, Console& console);

}  // namespace folio
