// folioview --serve: the preview of a source on the loopback address, redrawn in every open page at each save.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "container/pdb_container.h"
#include "folio/console.h"
#include "viewer/folioview.h"
#include "viewer/view_model.h"

namespace folio {

// Without --port, the first free port from this one on, of so many.
constexpr int kDefaultPreviewPort = 8470;
constexpr int kPreviewPortsTried = 100;

// Whether a request's Host names this server at port: 127.0.0.1, localhost
// or [::1] (in any letter case) with the port. Any other name may be a page
// on another site that reached the port by rebinding a name of its own.
bool IsOwnHost(std::string_view host, int port);

// The preview of the input as it is now: the drawing, when the input could
// be drawn, and what the compiler said.
struct PreviewBuild {
  struct Drawing {
    Bytes database;  // what the view's texts lie in
    FolioView view;
  };
  std::unique_ptr<Drawing> drawing;
  bool fromSource = false;            // the drawing is a compiled source's, not a database's
  bool unreadable = false;            // the input cannot be read, or is no folio at all
  std::vector<std::string> messages;  // each compiler warning or error, one line each
  std::string failure;                // why there is no drawing; empty when there is one
};

// Reads the input and, for a source, compiles it in memory. The drawing is
// missing when the input cannot be read, is neither a folio database nor a
// source, or its compile printed an error. No password is asked for.
PreviewBuild BuildPreview(const std::string& input);

// Serves the preview at http://127.0.0.1:PORT/ until a stop signal, then dies
// of it; returns 1 at once when the port cannot be had.
int ServePreview(const ServeSettings& settings, Console& console, Console& errors);

}  // namespace folio
