// Fuzz target: arbitrary source bytes compiled in memory, then laid out as a file image.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "compiler/compile_folio.h"
#include "fuzz/fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view source(reinterpret_cast<const char*>(data), size);
  const folio::CompileSettings settings{"fuzz.txt", "fuzz.pdb", "Fuzz Folio", ""};  // no image database
  const folio::RunOptions options;  // not quiet: the progress lines are formatted too
  folio::StringConsole console;
  const folio::Database database = folio::CompileSource(source, settings, options, console);
  folio::fuzz::ExpectImageReadsBack(database);
  return 0;
}
