// Reads a whole local file into memory, up to a bound on its size.
#include "container/read_file.h"

#include <algorithm>
#include <cstdio>
#include <memory>

#include "container/platform.h"

namespace folio {

namespace {

// The room first made for a file whose size is not known beforehand.
constexpr std::size_t kFirstPiece = std::size_t{64} << 10;

}  // namespace

InputFile ReadInputFile(const std::string& path) {
  InputFile input;
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"), &std::fclose);
  if (!file) return input;
  const std::optional<std::uint64_t> size = RegularFileSize(fileno(file.get()));
  if (size && *size > kMaxInputSize) {
    input.outcome = ReadOutcome::kTooLarge;
    return input;
  }
  input.identity = IdentityOfDescriptor(fileno(file.get()));
  // A regular file is read straight into room for its size. Anything else,
  // or a file that grows while it is read, gets room that doubles as it
  // fills, up to the bound: one byte more ends the read.
  Bytes& bytes = input.bytes;
  std::size_t room = static_cast<std::size_t>(size.value_or(kFirstPiece));
  bytes.resize(room);
  std::size_t got = std::fread(bytes.data(), 1, room, file.get());
  while (got == room) {
    const int next = std::fgetc(file.get());
    if (next == EOF) break;
    if (room >= kMaxInputSize) {
      input.bytes = Bytes();
      input.outcome = ReadOutcome::kTooLarge;
      return input;
    }
    room = static_cast<std::size_t>(
        std::min<std::uint64_t>(std::max(std::uint64_t{room} * 2, std::uint64_t{kFirstPiece}), kMaxInputSize));
    bytes.resize(room);
    bytes[got++] = static_cast<std::uint8_t>(next);
    got += std::fread(bytes.data() + got, 1, room - got, file.get());
  }
  bytes.resize(got);
  if (std::ferror(file.get())) {
    input.bytes = Bytes();
    input.identity.reset();
    return input;
  }
  input.outcome = ReadOutcome::kRead;
  return input;
}

std::optional<Bytes> ReadWholeFile(const std::string& path) {
  InputFile input = ReadInputFile(path);
  if (input.outcome != ReadOutcome::kRead) return std::nullopt;
  return std::move(input.bytes);
}

}  // namespace folio
