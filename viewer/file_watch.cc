// Waits for changes to a few files: inotify on their folders where the system has it, polling their status otherwise.
#include "viewer/file_watch.h"

#include <sys/stat.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <thread>
#include <utility>

#if defined(__linux__)
#include <poll.h>
#include <sys/inotify.h>
#include <unistd.h>
#define FOLIO_HAS_INOTIFY 1
#endif

namespace folio {

namespace {

using Clock = std::chrono::steady_clock;

// How often a polling watch looks: short enough for an author to see no wait.
constexpr std::chrono::milliseconds kPollStep{25};

std::string FolderOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string NameOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

FileLook LookOfFile(const std::string& path) {
  struct stat status {};
  if (stat(path.c_str(), &status) != 0) return {};
  FileLook look;
  look.exists = true;
  look.size = static_cast<long long>(status.st_size);
#if defined(__linux__)
  look.changed = static_cast<long long>(status.st_mtim.tv_sec) * 1000000000LL + status.st_mtim.tv_nsec;
#else
  look.changed = static_cast<long long>(status.st_mtime) * 1000000000LL;
#endif
  look.identity = static_cast<unsigned long long>(status.st_ino) ^ static_cast<unsigned long long>(status.st_dev) << 40;
  return look;
}

#if defined(FOLIO_HAS_INOTIFY)

// One inotify descriptor with a watch on each file's folder: events for the
// folder's other entries are passed over.
struct FileWatch::Notify {
  int fd = -1;
  std::vector<std::string> names;

  ~Notify() {
    if (fd >= 0) close(fd);
  }

  // Reads what is queued; true when an event names a watched file.
  bool Drain() {
    bool seen = false;
    alignas(inotify_event) std::array<char, 16384> buffer;
    for (;;) {
      const ssize_t got = read(fd, buffer.data(), buffer.size());
      if (got <= 0) return seen;  // EAGAIN: nothing more is queued
      std::size_t at = 0;
      while (at + sizeof(inotify_event) <= static_cast<std::size_t>(got)) {
        inotify_event event{};
        std::memcpy(&event, buffer.data() + at, sizeof event);
        const std::size_t end = at + sizeof(inotify_event) + event.len;
        if (end > static_cast<std::size_t>(got)) break;
        const std::string_view name(buffer.data() + at + sizeof(inotify_event), event.len);
        const std::string_view bare = name.substr(0, name.find('\0'));
        if ((event.mask & IN_Q_OVERFLOW) != 0) seen = true;
        for (const std::string& watched : names) seen = seen || bare == watched;
        at = end;
      }
    }
  }
};

#else

struct FileWatch::Notify {};

#endif

FileWatch::FileWatch(std::vector<std::string> paths, Method method) : paths_(std::move(paths)), method_(method) {
  for (const std::string& path : paths_) looks_.push_back(LookOfFile(path));
#if defined(FOLIO_HAS_INOTIFY)
  if (method_ != Method::kNotify) return;
  auto notify = std::make_unique<Notify>();
  notify->fd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  bool watching = notify->fd >= 0;
  // A save by rename arrives as IN_MOVED_TO, a save in place as
  // IN_CLOSE_WRITE; the file's end as IN_DELETE or IN_MOVED_FROM.
  constexpr std::uint32_t kEvents = IN_CLOSE_WRITE | IN_MOVED_TO | IN_MOVED_FROM | IN_DELETE | IN_ATTRIB;
  for (const std::string& path : paths_) {
    watching = watching && inotify_add_watch(notify->fd, FolderOf(path).c_str(), kEvents) >= 0;
    notify->names.push_back(NameOf(path));
  }
  if (watching) {
    notify_ = std::move(notify);
    return;
  }
#endif
  method_ = Method::kPoll;
}

FileWatch::~FileWatch() = default;

bool FileWatch::Wait(std::chrono::milliseconds timeout) {
  if (method_ == Method::kPoll || !notify_) return Poll(timeout);
#if defined(FOLIO_HAS_INOTIFY)
  const Clock::time_point end = Clock::now() + timeout;
  for (;;) {
    if (notify_->Drain()) {
      while (notify_->Drain()) {
      }
      return true;
    }
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count();
    if (left <= 0) return false;
    pollfd ready{notify_->fd, POLLIN, 0};
    if (poll(&ready, 1, static_cast<int>(left)) < 0 && errno != EINTR) return Poll(timeout);
  }
#else
  return Poll(timeout);
#endif
}

bool FileWatch::Poll(std::chrono::milliseconds timeout) {
  const Clock::time_point end = Clock::now() + timeout;
  for (;;) {
    bool changed = false;
    for (std::size_t k = 0; k < paths_.size(); ++k) {
      FileLook look = LookOfFile(paths_[k]);
      if (look != looks_[k]) {
        looks_[k] = look;
        changed = true;
      }
    }
    if (changed) return true;
    if (Clock::now() >= end) return false;
    std::this_thread::sleep_for(std::min<Clock::duration>(kPollStep, end - Clock::now()));
  }
}

}  // namespace folio
