// What the start-up of foliobuild settles for one compilation.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "container/pdb_container.h"
#include "container/read_file.h"

namespace folio {

struct RunOptions {
  bool quietMode = false;          // no banner, version message or progress lines
  std::uint8_t formatVersion = 6;  // the version byte of every record of the run
};

struct CompileSettings {
  std::string sourcePath;
  std::string outputPath;
  std::string databaseName;               // at most 31 characters
  std::string imagePath;                  // empty: no image database
  std::size_t recordLimit = kMaxRecords;  // fewer in a fuzz build, so that it reaches a full database
  // The source as read once, from sourcePath or standard input, for the
  // directives, the line numbers of messages and the compilation alike: a
  // pipe can be read only once. Nothing when it has not been read yet.
  std::optional<InputFile> source{};
};

}  // namespace folio
