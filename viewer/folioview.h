// folioview: previews every page of a folio, from its database or its source, as one HTML file.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "container/pdb_container.h"
#include "folio/console.h"
#include "viewer/view_model.h"

namespace folio {

// Runs folioview with its argument vector (program name first); returns the
// exit status: 0 when the preview was written, 1 when it was not, 2 for an
// unknown option, 255 after a refused document password. With "-" for the
// output, the page goes to standard output and everything printed to errors.
int RunFolioview(const std::vector<std::string>& argv, Console& console, Console& errors);
inline int RunFolioview(const std::vector<std::string>& argv, Console& console) {
  return RunFolioview(argv, console, console);
}

// What folioview says of an input it cannot preview, without a line end.
std::string CannotReadMessage(std::string_view input);
std::string NotAFolioMessage(std::string_view input);

// A folio source is text: it holds no NUL byte.
bool IsSourceText(ByteSpan file);

// The path's last name.
std::string BaseName(const std::string& path);

// The view of a database's records, whose bytes it keeps its texts in. Each
// PASSWORD object is handed to admitPassword; when that says no, there is no view.
std::optional<FolioView> ViewOfDatabase(ByteSpan database,
                                        const std::function<bool(const ObjectRecord&)>& admitPassword);

// OUTPUT's default: the input's name with ".html" in place of its extension.
std::string DefaultOutputName(const std::string& input);

}  // namespace folio
