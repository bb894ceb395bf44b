// The version line every program prints for --version and atop its banner.
#pragma once

#include <string>
#include <string_view>

namespace folio {

// "<program> v<version>\n", the version being the project's.
std::string VersionLine(std::string_view program);

}  // namespace folio
