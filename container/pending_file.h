// Writes a file whole or not at all: a unique temporary file beside the target, renamed onto it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "container/file_identity.h"

namespace folio {

// The temporary file is made in the target's own directory when the object is
// opened, so a directory that refuses it is found before any work is done.
// Until Commit succeeds, the target is never touched; a PendingFile that is
// destroyed without a successful Commit removes its temporary file.
//
// The file written keeps the permission bits of the target it replaces; a new
// target gets those of a file created with 0666 under the umask.
//
// A target that is a symbolic link is replaced where the link points, so the
// link stays, but only where the system's rule for links in shared
// directories lets this user follow it: not a link in a sticky directory that
// anyone may write to, owned by someone else than the user and than the
// directory's owner. Such a link, a dangling link and a loop of links are
// refused as a target that cannot be made. A target that exists and is not a
// regular file (a terminal, a pipe, a device) cannot be replaced: it is opened
// at once and written directly by Commit.
class PendingFile {
 public:
  PendingFile() = default;
  PendingFile(const PendingFile&) = delete;
  PendingFile& operator=(const PendingFile&) = delete;
  PendingFile(PendingFile&& other) noexcept;
  PendingFile& operator=(PendingFile&& other) noexcept;
  ~PendingFile();

  // Creates the temporary file for target; false when the directory refuses it.
  bool Open(const std::string& target);

  // Writes straight to a copy of an open descriptor, such as standard output;
  // false when it cannot be copied.
  bool OpenDescriptor(int fd);

  // Whether the target exists and is that file, such as an input of the run
  // seen through another name; false for no file.
  bool Replaces(const std::optional<FileIdentity>& file) const {
    return file && targetIdentity_ && *file == *targetIdentity_;
  }

  // Adds data to what will replace the target; false once any write failed.
  // Writing is buffered, so a failure may show only at a later call.
  bool Write(std::string_view data);

  // Whether the file is the temporary file, whose bytes can be written over
  // and read back (WriteAt, ReadAt, Restart), rather than a target written
  // directly.
  bool Rewritable() const { return fd_ >= 0 && !tempPath_.empty(); }
  // For a rewritable file: writes data over the bytes from offset on, after
  // everything written before; false once any write failed.
  bool WriteAt(std::uint64_t offset, std::string_view data);
  // For a rewritable file: size bytes from offset on, after everything
  // written before; nothing when they cannot be read.
  std::optional<std::string> ReadAt(std::uint64_t offset, std::size_t size);
  // For a rewritable file: empties it, so that writing starts again from
  // its first byte; false when it cannot be.
  bool Restart();

  // Renames the temporary file onto the target, after everything written has
  // reached it. On any failure, a write before included, the temporary file
  // is removed and false is returned.
  bool Commit();
  bool Commit(std::string_view data) { return Write(data) && Commit(); }

  // Removes the temporary file; the target stays as it was.
  void Discard();

 private:
  std::string target_;
  std::string tempPath_;                        // empty when writing directly
  std::optional<FileIdentity> targetIdentity_;  // while the target exists
  void Flush();
  // To the file as it is: where it stands, or from offset on.
  void WriteOut(std::string_view data, std::optional<std::uint64_t> offset = std::nullopt);

  static constexpr std::size_t kBufferSize = 1 << 20;
  int fd_ = -1;
  bool failed_ = false;
  std::string buffer_;  // written when it holds a mebibyte, and at Commit
};

}  // namespace folio
