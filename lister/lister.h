// folioread: lists a folio database back into a source that compiles again.
#pragma once

#include <string>
#include <vector>

#include "folio/console.h"

namespace folio {

// Runs folioread with its argument vector (program name first); returns the exit status.
int RunFolioread(const std::vector<std::string>& argv, Console& console);

}  // namespace folio
