// Writes the preview of a folio as one self-contained HTML page: inline SVG screens, details, lists and problems.
#pragma once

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

// The whole page: the same bytes for the same view.
void RenderHtml(const FolioView& view, std::string_view title, const HtmlSink& sink);

}  // namespace folio
