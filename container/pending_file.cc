// Writes a file whole or not at all: a unique temporary file beside the target, renamed onto it.
#include "container/pending_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <utility>
#include <vector>

#include "container/process_guard.h"

namespace folio {

namespace {

// Links are followed at most this often in one name, as the kernel does.
constexpr int kMostLinksFollowed = 40;

std::string DirectoryOf(const std::string& path) {
  std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

mode_t CreationMode() {
  mode_t mask = umask(0);
  umask(mask);
  return static_cast<mode_t>(0666 & ~mask);
}

// The kernel's rule for links in shared directories (fs.protected_symlinks),
// whether or not the kernel applies it: a link in a sticky directory that
// anyone may write to is followed only by its owner, or when the directory's
// owner owns the link too. Otherwise another user's link in /tmp could make
// the output any file this user may write.
bool MayFollowLink(const std::string& path, const struct stat& link) {
  if (link.st_uid == geteuid()) return true;
  struct stat dir;
  if (stat(DirectoryOf(path).c_str(), &dir) != 0) return false;
  const bool shared = (dir.st_mode & S_ISVTX) != 0 && (dir.st_mode & S_IWOTH) != 0;
  return !shared || dir.st_uid == link.st_uid;
}

// What the link at path holds; nothing when it cannot be read.
std::optional<std::string> LinkText(const std::string& path) {
  std::vector<char> text(256);
  for (;;) {
    const ssize_t n = readlink(path.c_str(), text.data(), text.size());
    if (n < 0) return std::nullopt;
    if (static_cast<std::size_t>(n) < text.size()) return std::string(text.data(), static_cast<std::size_t>(n));
    text.resize(text.size() * 2);
  }
}

// Whether every link met in turn from path on may be followed: a directory
// on the way that is a link, the name itself, and each name a link leads to,
// the walk going on from where each one leads. The walk ends at a name that
// is no link, or names nothing the walk can look at (such as a descriptor's
// link in /proc), where the system decides; a loop of links is left to the
// system too, which refuses it.
bool LinksMayBeFollowed(std::string path) {
  for (int followed = 0; followed < kMostLinksFollowed; ++followed) {
    // The first link on the way, a directory or the name itself, and what follows it.
    std::size_t end = path.find('/', 1);
    struct stat st;
    for (;; end = path.find('/', end + 1)) {
      const std::string name = path.substr(0, end);
      if (lstat(name.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) break;
      if (end == std::string::npos) return true;
    }
    const std::string link = path.substr(0, end);
    if (!MayFollowLink(link, st)) return false;
    const std::optional<std::string> to = LinkText(link);
    if (!to || to->empty()) return true;
    const std::string rest = end == std::string::npos ? "" : path.substr(end);
    path = ((*to)[0] == '/' ? *to : DirectoryOf(link) + "/" + *to) + rest;
  }
  return true;
}

// Whether path is a symbolic link itself.
bool IsLink(const std::string& path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

// The name of the file a link leads to, every link on the way resolved.
std::optional<std::string> ResolvedName(const std::string& path) {
  char* resolved = realpath(path.c_str(), nullptr);
  if (!resolved) return std::nullopt;
  std::string name = resolved;
  std::free(resolved);
  return name;
}

// What is known of the file at a target that exists.
struct ExistingTarget {
  FileIdentity identity;
  bool regular = false;
  bool directory = false;
  mode_t permissions = 0;  // the rwx bits of owner, group and others
};

std::optional<ExistingTarget> LookAtTarget(const std::string& path) {
  struct stat st;
  if (stat(path.c_str(), &st) != 0) return std::nullopt;
  return ExistingTarget{{static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)},
                        S_ISREG(st.st_mode),
                        S_ISDIR(st.st_mode),
                        static_cast<mode_t>(st.st_mode & 0777)};
}

}  // namespace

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

PendingFile::~PendingFile() { Discard(); }

bool PendingFile::Open(const std::string& path) {
  Discard();
  if (path.empty() || !LinksMayBeFollowed(path)) return false;
  const std::optional<ExistingTarget> existing = LookAtTarget(path);
  const bool link = IsLink(path);
  if (!existing && link) return false;  // a link that dangles, or a loop
  if (existing && !existing->regular) {
    if (existing->directory) return false;
    int fd = open(path.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0) return false;
    target_ = path;
    targetIdentity_ = existing->identity;
    fd_ = fd;
    failed_ = false;
    return true;
  }
  // A link is replaced where it points, and the temporary file made there.
  const std::optional<std::string> resolved = link ? ResolvedName(path) : path;
  if (!resolved) return false;
  // Every name is made before the file is, so that memory running out
  // cannot leave a file that nothing removes.
  target_ = *resolved;
  std::string name = DirectoryOf(target_) + "/.folio-XXXXXX";
  // An interrupt removes the file from the moment it exists.
  InterruptsHeld held;
  int fd = mkstemp(name.data());
  if (fd < 0) return false;
  NoteTemporaryFile(name.c_str());
  tempPath_ = std::move(name);
  fd_ = fd;
  // Where the mode cannot be set, the file keeps mkstemp's 0600.
  (void)fchmod(fd, existing ? existing->permissions : CreationMode());
  targetIdentity_ = existing ? std::optional(existing->identity) : std::nullopt;
  failed_ = false;
  return true;
}

bool PendingFile::OpenDescriptor(int fd) {
  Discard();
  fd_ = fcntl(fd, F_DUPFD_CLOEXEC, 0);
  target_.clear();
  targetIdentity_ = fd_ >= 0 ? IdentityOfDescriptor(fd_) : std::nullopt;
  failed_ = false;
  return fd_ >= 0;
}

bool PendingFile::Write(std::string_view data) {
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
    const ssize_t n = offset ? pwrite(fd_, data.data(), data.size(), static_cast<off_t>(*offset))
                             : write(fd_, data.data(), data.size());
    if (n < 0 && errno == EINTR) continue;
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
    const ssize_t n = pread(fd_, bytes.data() + got, size - got, static_cast<off_t>(offset + got));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return std::nullopt;  // an error, or the file ends early
    got += static_cast<std::size_t>(n);
  }
  return bytes;
}

bool PendingFile::Restart() {
  if (!Rewritable()) failed_ = true;
  if (failed_) return false;
  buffer_.clear();
  if (ftruncate(fd_, 0) != 0 || lseek(fd_, 0, SEEK_SET) != 0) failed_ = true;
  return !failed_;
}

bool PendingFile::Commit() {
  if (fd_ < 0) return false;
  Flush();
  bool ok = !failed_;
  const bool direct = tempPath_.empty();
  if (ok && !direct && fsync(fd_) != 0) ok = false;
  if (close(fd_) != 0) ok = false;
  fd_ = -1;
  if (ok && !direct) {
    InterruptsHeld held;
    ok = std::rename(tempPath_.c_str(), target_.c_str()) == 0;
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
    close(fd_);
    fd_ = -1;
  }
  if (!tempPath_.empty()) {
    InterruptsHeld held;
    unlink(tempPath_.c_str());
    ForgetTemporaryFile(tempPath_.c_str());
    tempPath_.clear();
  }
}

}  // namespace folio
