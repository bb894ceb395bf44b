// Which file a name stands for: its device and inode, links followed, so that two names for one file are seen as one.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace folio {

struct FileIdentity {
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  bool operator==(const FileIdentity&) const = default;
};

// The file that path names, every link followed; nothing when there is none
// (a missing file, a dangling link, a loop) or it cannot be looked at.
std::optional<FileIdentity> IdentityOfPath(const std::string& path);

// The file an open descriptor is on; nothing when it cannot be looked at.
std::optional<FileIdentity> IdentityOfDescriptor(int fd);

}  // namespace folio
