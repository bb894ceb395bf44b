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

// What folioview --serve is asked to serve.
struct ServeSettings {
  std::string input;        // a folio source or database
  std::optional<int> port;  // nothing: the default port or a free one after it
  std::string editorUrl;    // the details' "open in editor" template; empty: none
  bool quiet = false;       // no banner or line for each drawing
};

// The live preview, where a program has it: folioview-serve, whose HTTP
// library a preview does not load (folioview runs that program for --serve).
using ServeFunction = int (*)(const ServeSettings& settings, Console& console, Console& errors);

// The program folioview runs in its place for --serve: beside it in a build,
// or in libexec/folio beside its bin folder once installed.
constexpr std::string_view kServeProgram = "folioview-serve";

// Runs folioview with its argument vector (program name first); returns the
// exit status: 0 when the preview was written, 1 when it was not, 2 for an
// unknown option, 255 after a refused document password. With "-" for the
// output, the page goes to standard output and everything printed to errors.
// Without serve, --serve is not available.
int RunFolioview(const std::vector<std::string>& argv, Console& console, Console& errors,
                 ServeFunction serve = nullptr);
inline int RunFolioview(const std::vector<std::string>& argv, Console& console) {
  return RunFolioview(argv, console, console);
}

// Whether the options of argv ask for --serve.
bool AsksToServe(const std::vector<std::string>& argv);

// Whether RunFolioview would write the page to standard output and print to errors.
bool PreviewsToStandardOutput(const std::vector<std::string>& argv);

// The note a source's page gives for its PASSWORD object.
constexpr std::string_view kLockNote =
    "The document is locked with a password; its source's author holds it, so none is asked for.";

// What folioview says of an input it cannot preview, without a line end.
std::string CannotReadMessage(std::string_view input);
std::string NotAFolioMessage(std::string_view input);

// A folio source is text: it holds no NUL byte.
bool IsSourceText(ByteSpan file);

// The path's last name.
std::string BaseName(const std::string& path);

// The view of a database's records, whose bytes it keeps its texts in; a
// record with a name among names (by record number) is called by it. Each
// PASSWORD object is handed to admitPassword; when that says no, there is no view.
std::optional<FolioView> ViewOfDatabase(ByteSpan database, const std::vector<std::string>& names,
                                        const std::function<bool(const ObjectRecord&)>& admitPassword);

// OUTPUT's default: the input's name with ".html" in place of its extension.
std::string DefaultOutputName(const std::string& input);

}  // namespace folio
