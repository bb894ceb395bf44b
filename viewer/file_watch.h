// Waits for changes to a few files: inotify on their folders where the system has it, polling their status otherwise.
#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace folio {

// What a file looks like from outside: it is there or not, and its size,
// change time and identity. Two equal looks mean no change was seen.
struct FileLook {
  bool exists = false;
  long long size = 0;
  long long changed = 0;  // nanoseconds
  unsigned long long identity = 0;
  bool operator==(const FileLook&) const = default;
};
FileLook LookOfFile(const std::string& path);

// Watches files by name, so a file replaced by a rename, or removed and
// written again, stays watched. Every system call of the watching is in
// this unit; where inotify is missing (or cannot be set up) it polls.
class FileWatch {
 public:
  enum class Method { kNotify, kPoll };

  explicit FileWatch(std::vector<std::string> paths, Method method = Method::kNotify);
  ~FileWatch();
  FileWatch(const FileWatch&) = delete;
  FileWatch& operator=(const FileWatch&) = delete;

  // Waits up to timeout for a change to any of the files; true when there
  // was one. Every change that happened before the call returns is taken, so
  // a burst of saves gives one true, and a save during the caller's work
  // after it gives another.
  bool Wait(std::chrono::milliseconds timeout);

  Method method() const { return method_; }

 private:
  struct Notify;
  bool Poll(std::chrono::milliseconds timeout);

  std::vector<std::string> paths_;
  std::vector<FileLook> looks_;
  Method method_;
  std::unique_ptr<Notify> notify_;
};

}  // namespace folio
