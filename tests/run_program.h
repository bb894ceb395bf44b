// Runs a built program in a directory with given arguments and input, and captures what it prints.
#pragma once

#include <string>
#include <vector>

namespace folio::testing {

struct ProgramResult {
  std::string output;  // standard output
  std::string errors;  // standard error (always empty for our programs)
  int exitStatus = -1;
};

// argv[0] is the program path itself unless programName is given.
ProgramResult RunProgram(const std::string& program, const std::vector<std::string>& args,
                         const std::string& input = "", const std::string& directory = ".",
                         const std::string& programName = "");

// A fresh directory under /tmp, removed with everything in it when destroyed.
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

std::string ReadFile(const std::string& path);

// Whether RunUnprivileged can drop privileges here (it needs setpriv as root).
bool CanRunUnprivileged();

// Runs the program in dir (made readable to all) as a user whom file
// permissions bind: as root, a copy of the program inside dir runs as nobody,
// so that neither root's rights nor a private build directory get in the way.
ProgramResult RunUnprivileged(const TempDir& dir, const std::string& program, const std::vector<std::string>& args,
                              const std::string& input = "");

}  // namespace folio::testing
