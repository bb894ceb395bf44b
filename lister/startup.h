// folioread: lists a folio database back into a source that compiles again.
#pragma once

#include <string>
#include <vector>

#include "folio/console.h"

namespace folio {

// Runs folioread with its argument vector (program name first); returns the
// exit status. With "-" for the output, the listing goes to standard output
// and everything printed to errors.
int RunFolioread(const std::vector<std::string>& argv, Console& console, Console& errors);
// Whether RunFolioread would list to standard output and print to errors.
bool ListsToStandardOutput(const std::vector<std::string>& argv);

}  // namespace folio
