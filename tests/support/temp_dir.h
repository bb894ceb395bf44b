// Temporary directories for tests, removed with everything in them when the test ends, and a file's whole contents.
#pragma once

#include <string>
#include <vector>

namespace folio::testing {

// A fresh directory under /tmp, removed with everything in it when destroyed,
// read-only files and directories included.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& path() const { return path_; }
  std::string File(const std::string& name) const { return path_ + "/" + name; }
  void Write(const std::string& name, const std::string& bytes) const;
  std::string Read(const std::string& name) const;
  bool Exists(const std::string& name) const;
  std::vector<std::string> Entries() const;  // names in the directory, sorted

 private:
  std::string path_;
};

// The file's bytes; empty when it cannot be read.
std::string ReadFile(const std::string& path);

}  // namespace folio::testing
