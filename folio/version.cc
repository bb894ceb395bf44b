// The version line, from the version the build passes in.
#include "folio/version.h"

namespace folio {

std::string VersionLine(std::string_view program) {
  std::string line{program};
  line += " v";
  line += FOLIO_VERSION;
  line += '\n';
  return line;
}

}  // namespace folio
