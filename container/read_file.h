// Reads a whole local file into memory, up to a bound on its size.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "container/file_identity.h"
#include "container/pdb_container.h"

namespace folio {

// The most bytes an input file may hold. Every input is held in memory
// whole, and a run holds its input, what it makes of it and its output at
// once: 1 GiB keeps a run within a few GiB of memory and is still well above
// the largest folio the language can name (20,480 text resources of the
// full 32,000 bytes are about 650 MB of source or database). It also ends a
// run on an input that never ends, such as /dev/zero, within a second or two.
constexpr std::uint64_t kMaxInputSize = std::uint64_t{1} << 30;
// The bound as messages name it.
constexpr std::string_view kMaxInputSizeText = "1 GiB";

enum class ReadOutcome {
  kRead,
  kUnreadable,  // it cannot be opened or read (a directory included)
  kTooLarge,    // it holds more than kMaxInputSize bytes
};

struct InputFile {
  ReadOutcome outcome = ReadOutcome::kUnreadable;
  Bytes bytes;                           // when read
  std::optional<FileIdentity> identity;  // of the file opened, when read
};

// Reads the file at path whole, or tells why not.
InputFile ReadInputFile(const std::string& path);

// The file's bytes, or nothing when it cannot be read whole (either failure
// of ReadInputFile).
std::optional<Bytes> ReadWholeFile(const std::string& path);

}  // namespace folio
