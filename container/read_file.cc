// Reads a whole local file into memory.
#include "container/read_file.h"

#include <sys/stat.h>

#include <cstdio>
#include <memory>

namespace folio {

std::optional<Bytes> ReadWholeFile(const std::string& path) {
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"), &std::fclose);
  if (!file) return std::nullopt;
  Bytes bytes;
  // A regular file is read straight into room for its size; anything else
  // (a pipe, a device) grows as it is read.
  struct stat st;
  if (fstat(fileno(file.get()), &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0) {
    bytes.resize(static_cast<std::size_t>(st.st_size));
    bytes.resize(std::fread(bytes.data(), 1, bytes.size(), file.get()));
  }
  std::uint8_t buffer[65536];
  std::size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, file.get())) > 0) bytes.insert(bytes.end(), buffer, buffer + n);
  if (std::ferror(file.get())) return std::nullopt;
  return bytes;
}

}  // namespace folio
