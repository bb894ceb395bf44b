// Files for tests: temporary directories removed with everything in them when the test ends, a file's whole contents,
// modes and the umask.
#include "tests/support/temp_dir.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>
#include <system_error>

namespace folio::testing {

TempDir::TempDir() {
  // A name that no directory has, made here and nowhere else: creating it
  // fails when it is taken, and another is drawn.
  namespace fs = std::filesystem;
  const std::string base = fs::temp_directory_path().string() + "/folio-test-";
  std::random_device seed;
  std::mt19937_64 draw(seed());
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string name = base;
    for (std::uint64_t bits = draw(), i = 0; i < 6; ++i, bits /= 36)
      name += "abcdefghijklmnopqrstuvwxyz0123456789"[bits % 36];
    std::error_code error;
    if (fs::create_directory(name, error)) {
      fs::permissions(name, fs::perms::owner_all, fs::perm_options::replace, error);
      path_ = name;
      return;
    }
  }
  throw std::runtime_error("cannot make a temporary directory");
}

TempDir::~TempDir() {
  // A test may have taken the write permission from a directory inside, which
  // would keep its entries from being removed: the owner gets it back first.
  namespace fs = std::filesystem;
  std::error_code ignored, walking;
  fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ignored);
  for (fs::recursive_directory_iterator it(path_, fs::directory_options::skip_permission_denied, walking), end;
       !walking && it != end; it.increment(walking)) {
    if (it->symlink_status(ignored).type() == fs::file_type::directory) {
      fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ignored);
    }
  }
  fs::remove_all(path_, ignored);
}

void TempDir::Write(const std::string& name, const std::string& bytes) const {
  std::ofstream out(File(name), std::ios::binary);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  out.close();
  // A fixture that was not written would make the test check something else.
  if (!out) throw std::runtime_error("cannot write " + File(name));
}

std::string TempDir::Read(const std::string& name) const { return ReadFile(File(name)); }

bool TempDir::Exists(const std::string& name) const {
  std::error_code ignored;
  return std::filesystem::exists(File(name), ignored);
}

std::vector<std::string> TempDir::Entries() const {
  std::vector<std::string> names;
  std::error_code ignored;
  for (const auto& entry : std::filesystem::directory_iterator(path_, ignored)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

bool MakeDirectory(const std::string& path, mode_t mode) {
  namespace fs = std::filesystem;
  std::error_code error;
  if (!fs::create_directory(path, error)) return false;
  fs::permissions(path, static_cast<fs::perms>(mode), fs::perm_options::replace, error);
  return !error;
}

bool MakeSymlink(const std::string& target, const std::string& link) {
  std::error_code error;
  std::filesystem::create_symlink(target, link, error);
  return !error;
}

bool MakeHardLink(const std::string& target, const std::string& link) {
  std::error_code error;
  std::filesystem::create_hard_link(target, link, error);
  return !error;
}

bool IsSymlink(const std::string& path) {
  std::error_code ignored;
  return std::filesystem::is_symlink(std::filesystem::symlink_status(path, ignored));
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

mode_t PermissionsOf(const std::string& path) {
  struct stat st;
  if (stat(path.c_str(), &st) != 0) return static_cast<mode_t>(-1);
  return static_cast<mode_t>(st.st_mode & 07777);
}

}  // namespace folio::testing
