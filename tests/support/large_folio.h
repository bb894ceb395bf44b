// A generated folio large enough that its progress lines fill a pipe many times over.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace folio::testing {

// count named text resources, then count windows that link to one another and
// show the resources inline; every tenth of both is compressed.
inline std::string LargeFolio(int count) {
  std::string source;
  auto add = [&source](std::initializer_list<std::string_view> pieces) {
    for (std::string_view piece : pieces) source.append(piece);
  };
  for (int n = 0; n < count; ++n) {
    const std::string number = std::to_string(n);
    add({"TRES t", number, "\n TEXT \"resource ", number, "\"\n"});
    if (n % 10 == 0) add({" COMPRESS\n"});
  }
  for (int n = 0; n < count; ++n) {
    const std::string number = std::to_string(n);
    const std::string next = std::to_string((n + 1) % count);
    add({"WINDOW w", number, "\n X 1\n Y 2\n W 3\n H 4\n LINKS w", next, " t", number});
    add({"\n TEXT \"see @t", number, " and #w", next, "\"\n"});
    if (n % 10 == 0) add({" COMPRESS\n"});
  }
  return source;
}

}  // namespace folio::testing
