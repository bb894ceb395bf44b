// Writes a file whole or not at all: a unique temporary file beside the target, renamed onto it.
#include "container/pending_file.h"

#include <cstdio>
#include <utility>
#include <vector>

#include "container/platform.h"

namespace folio {

PendingFile::PendingFile(PendingFile&& other) noexcept
    : target_(std::move(other.target_)),
      tempPath_(std::move(other.tempPath_)),
      targetIdentity_(other.targetIdentity_),
      fd_(std::exchange(other.fd_, -1)),
      failed_(other.failed_),
      buffer_(std::move(other.buffer_)) {
  other.tempPath_.clear();
}

PendingFile& PendingFile::operator=(PendingFile&& other) noexcept {
  if (this != &other) {
    Discard();
    target_ = std::move(other.target_);
    tempPath_ = std::move(other.tempPath_);
    other.tempPath_.clear();
    targetIdentity_ = other.targetIdentity_;
    fd_ = std::exchange(other.fd_, -1);
    failed_ = other.failed_;
    buffer_ = std::move(other.buffer_);
  }
  return *this;
}

// A file that was not committed disappears here, leaving the target as it was.
PendingFile::~PendingFile() { Discard(); }

bool PendingFile::Open(const std::string& path) {
  Discard();
  if (path.empty()) return false;
  const std::optional<std::string> followed = FollowedName(path);
  if (!followed) return false;
  const std::optional<FileFacts> existing = LookAt(path);
  const bool link = IsLink(path);
  if (!existing && link) return false;  // a link that dangles, or a loop
  if (existing && existing->kind != FileKind::kRegular) {
    if (existing->kind == FileKind::kDirectory) return false;
    int fd = OpenForWriting(path);
    if (fd < 0) return false;
    target_ = path;
    targetIdentity_ = existing->identity;
    fd_ = fd;
    failed_ = false;
    return true;
  }
  // A link is replaced where it points, and the temporary file made there.
  // Every name is made before the file is, so that memory running out
  // cannot leave a file that nothing removes.
  target_ = link ? *followed : path;
  std::string name = DirectoryOf(target_) + "/.folio-XXXXXX";
  // An interrupt removes the file from the moment it exists.
  InterruptsHeld held;
  int fd = CreateUniqueFile(name.data());
  if (fd < 0) return false;
  NoteTemporaryFile(name.c_str());
  tempPath_ = std::move(name);
  fd_ = fd;
  SetPermissions(fd, existing ? std::optional(existing->permissions) : std::nullopt);
  targetIdentity_ = existing ? existing->identity : std::nullopt;
  failed_ = false;
  return true;
}

bool PendingFile::OpenDescriptor(int fd) {
  Discard();
  fd_ = DuplicateDescriptor(fd);
  target_.clear();
  targetIdentity_ = fd_ >= 0 ? IdentityOfDescriptor(fd_) : std::nullopt;
  failed_ = false;
  return fd_ >= 0;
}

bool PendingFile::Write(std::string_view data) {
  // Failure sticks: after one failed write, later calls return false until the file is opened
  // anew.
  if (fd_ < 0) failed_ = true;
  if (failed_) return false;
  if (data.size() >= kBufferSize) {
    // A piece as large as the buffer is written as it is, after what the buffer holds, not copied first.
    Flush();
    WriteOut(data);
    return !failed_;
  }
  buffer_.append(data);
  if (buffer_.size() >= kBufferSize) Flush();
  return !failed_;
}

void PendingFile::Flush() {
  WriteOut(buffer_);
  buffer_.clear();
}

void PendingFile::WriteOut(std::string_view data, std::optional<std::uint64_t> offset) {
  // A terminal or pipe may be standard output too: what was printed before
  // goes out first.
  if (tempPath_.empty()) (void)std::fflush(nullptr);  // a failure shows again where it matters
  while (!failed_ && !data.empty()) {
    const std::int64_t n =
        offset ? WriteSomeAt(fd_, data.data(), data.size(), *offset) : WriteSome(fd_, data.data(), data.size());
    if (n <= 0) {
      failed_ = true;
      break;
    }
    data.remove_prefix(static_cast<std::size_t>(n));
    if (offset) *offset += static_cast<std::uint64_t>(n);
  }
}

bool PendingFile::WriteAt(std::uint64_t offset, std::string_view data) {
  if (!Rewritable()) failed_ = true;
  if (failed_) return false;
  // Buffered bytes go out first, or a later flush could overwrite what is written here. pwrite
  // leaves the file position alone, so appending continues where it was.
  Flush();
  WriteOut(data, offset);
  return !failed_;
}

std::optional<std::string> PendingFile::ReadAt(std::uint64_t offset, std::size_t size) {
  if (!Rewritable() || failed_) return std::nullopt;
  Flush();
  if (failed_) return std::nullopt;
  std::string bytes(size, '\0');
  for (std::size_t got = 0; got < size;) {
    const std::int64_t n = ReadSomeAt(fd_, bytes.data() + got, size - got, offset + got);
    if (n <= 0) return std::nullopt;  // an error, or the file ends early
    got += static_cast<std::size_t>(n);
  }
  return bytes;
}

bool PendingFile::Restart() {
  if (!Rewritable()) failed_ = true;
  if (failed_) return false;
  buffer_.clear();
  if (!Truncate(fd_)) failed_ = true;
  return !failed_;
}

bool PendingFile::Commit() {
  if (fd_ < 0) return false;
  Flush();
  bool ok = !failed_;
  const bool direct = tempPath_.empty();
  if (ok && !direct && !FlushToDisk(fd_)) ok = false;
  if (!CloseFile(fd_)) ok = false;
  fd_ = -1;
  if (ok && !direct) {
    InterruptsHeld held;
    ok = RenameOnto(tempPath_, target_);
    if (ok) {
      ForgetTemporaryFile(tempPath_.c_str());
      tempPath_.clear();
    }
  }
  if (!ok) {
    Discard();
    return false;
  }
  return true;
}

void PendingFile::Discard() {
  buffer_.clear();
  if (fd_ >= 0) {
    CloseFile(fd_);
    fd_ = -1;
  }
  if (!tempPath_.empty()) {
    InterruptsHeld held;
    RemoveFile(tempPath_);
    ForgetTemporaryFile(tempPath_.c_str());
    tempPath_.clear();
  }
}

}  // namespace folio
