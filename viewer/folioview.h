// folioview: previews every page of a folio, from its database or its source, as one HTML file.
#pragma once

#include <string>
#include <vector>

#include "folio/console.h"

namespace folio {

// Runs folioview with its argument vector (program name first); returns the
// exit status: 0 when the preview was written, 1 when it was not, 2 for an
// unknown option, 255 after a refused document password. With "-" for the
// output, the page goes to standard output and everything printed to errors.
int RunFolioview(const std::vector<std::string>& argv, Console& console, Console& errors);
inline int RunFolioview(const std::vector<std::string>& argv, Console& console) {
  return RunFolioview(argv, console, console);
}

// Whether RunFolioview would write the page to standard output and print to errors.
bool PreviewsToStandardOutput(const std::vector<std::string>& argv);

// OUTPUT's default: the input's name with ".html" in place of its extension.
std::string DefaultOutputName(const std::string& input);

}  // namespace folio
