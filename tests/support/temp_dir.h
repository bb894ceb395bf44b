// Files for tests: temporary directories removed with everything in them when the test ends, a file's whole contents,
// modes and the umask.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <string>
#include <vector>

namespace folio::testing {

// A fresh directory in the system's temporary folder (/tmp), removed with everything in it when destroyed,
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

// Makes a directory with the given permission bits (as far as the system
// has them); false when it cannot.
bool MakeDirectory(const std::string& path, mode_t mode);
// Makes a symbolic link at link that points at target; false when it cannot
// (Windows without the right to).
bool MakeSymlink(const std::string& target, const std::string& link);
// Makes a second hard link at link to the file at target; false when it cannot.
bool MakeHardLink(const std::string& target, const std::string& link);
// Whether path is a symbolic link itself.
bool IsSymlink(const std::string& path);

// The file's bytes; empty when it cannot be read.
std::string ReadFile(const std::string& path);

// The permission bits of the file at path, a link followed; all ones when
// there is no such file.
mode_t PermissionsOf(const std::string& path);

// Sets the process's umask while it lives (programs run meanwhile inherit
// it), and puts the old one back.
class UmaskForTest {
 public:
  explicit UmaskForTest(mode_t mask) : old_(static_cast<mode_t>(umask(mask))) {}
  ~UmaskForTest() { (void)umask(old_); }
  UmaskForTest(const UmaskForTest&) = delete;
  UmaskForTest& operator=(const UmaskForTest&) = delete;

 private:
  mode_t old_;
};

}  // namespace folio::testing
