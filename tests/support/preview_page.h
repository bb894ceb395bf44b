// The whole preview page of a view as one string, for the tests and fuzzing that look into it.
#pragma once

#include <string>
#include <string_view>

#include "viewer/html_page.h"
#include "viewer/view_model.h"

namespace folio::testing {

inline std::string PreviewPage(const FolioView& view, std::string_view title) {
  std::string page;
  RenderHtml(view, title, [&page](std::string_view chunk) { page += chunk; });
  return page;
}

}  // namespace folio::testing
