// Files for tests: temporary directories removed with everything in them when the test ends, a file's whole contents,
// modes and the umask.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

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
  void Write(const std::string& name, const std::string& bytes) const;  // throws when it cannot
  std::string Read(const std::string& name) const;
  bool Exists(const std::string& name) const;
  std::vector<std::string> Entries() const;  // names in the directory, sorted

 private:
  std::string path_;
};

// The file's bytes; empty when it cannot be read.
std::string ReadFile(const std::string& path);

// The permission bits of the file at path, a link followed; all ones when
// there is no such file.
mode_t PermissionsOf(const std::string& path);

// Sets the process's umask while it lives (programs run meanwhile inherit
// it), and puts the old one back.
class UmaskForTest {
 public:
  explicit UmaskForTest(mode_t mask) : old_(umask(mask)) {}
  ~UmaskForTest() { umask(old_); }
  UmaskForTest(const UmaskForTest&) = delete;
  UmaskForTest& operator=(const UmaskForTest&) = delete;

 private:
  mode_t old_;
};

}  // namespace folio::testing
