// Writes the preview of a folio as one self-contained HTML page: inline SVG screens, details, lists and problems.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "folio/record_reader.h"
#include "viewer/view_model.h"

namespace folio {

// Appends text as HTML character data or attribute value: markup characters
// as entities, bytes of 0x80 and more as the Windows code page 1252 reads
// them, control bytes as their visible pictures (U+2400 on); UTF-8 out.
// Tabs and line feeds stay as they are when kept.
void AppendEscaped(std::string& out, std::string_view text, bool keepTabsAndLineFeeds = false);

// Takes the page as it grows, a mebibyte or so at a time.
using HtmlSink = std::function<void(std::string_view)>;

// A part of a live page that an update can replace alone: one element, by
// its data-part name, at bytes [begin, end) of the page.
struct PagePart {
  std::string name;
  std::size_t begin = 0;
  std::size_t end = 0;
};

// What a page holds besides the drawing of the view.
struct PageOptions {
  // An "open in editor" link in each object's details: the template with
  // {file} as sourceFile (percent-encoded) and {line} as the object's line.
  // Empty, or without a source file: no link.
  std::string editorUrl;
  std::string sourceFile;
  // A page that folioview --serve sends: its body names which state of the
  // source it shows, and its script follows the server's updates.
  std::optional<std::uint64_t> liveVersion;
  // The compiler's messages, shown above the screens; with failure set, the
  // drawing is the last good one, and failure says why it is not newer.
  std::vector<std::string> messages;
  std::string failure;
  // Given, the page's parts are named in their elements and noted here.
  std::vector<PagePart>* parts = nullptr;
};

// The whole page: the same bytes for the same view and options.
void RenderHtml(const FolioView& view, std::string_view title, const HtmlSink& sink, const PageOptions& options = {});
std::string RenderHtml(const FolioView& view, std::string_view title, const PageOptions& options = {});

// The page in pieces that may be written at once, each on a thread of its
// own: the pieces of PiecesOf one after the other are RenderHtml's bytes,
// and a piece's parts are noted from its own start.
struct PagePiece {
  enum class Kind {
    kScreens,  // the screens of pages [from, to); the first piece has the start of the page before them
    kLists,    // the problems, the notes and the objects without a place
    kDetails,  // the details of objects [from, to); the last piece has the end of the page after them
  };
  Kind kind = Kind::kScreens;
  std::size_t from = 0;
  std::size_t to = 0;
};
// The pieces, the screens and the details cut into as many as cuts each
// (fewer where there is too little to cut).
std::vector<PagePiece> PiecesOf(const FolioView& view, std::size_t cuts);
std::string RenderPagePiece(const FolioView& view, std::string_view title, const PageOptions& options,
                            const PagePiece& piece);

// The editor link's address for a line of a file.
std::string EditorUrl(std::string_view urlTemplate, std::string_view file, int line);

}  // namespace folio
