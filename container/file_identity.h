// Which file a name stands for: its device and inode (on Windows its volume and file index), links followed, so that
// two names for one file are seen as one.
#pragma once

#include <cstdint>

namespace folio {

struct FileIdentity {
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  bool operator==(const FileIdentity&) const = default;
};

// The platform layer (platform.h) tells a path's or a descriptor's identity.

}  // namespace folio
