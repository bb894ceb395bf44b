// Reads a whole local file into memory.
#pragma once

#include <optional>
#include <string>

#include "container/pdb_container.h"

namespace folio {

// The file's bytes, or nothing when it cannot be opened or read (a directory
// included).
std::optional<Bytes> ReadWholeFile(const std::string& path);

}  // namespace folio
