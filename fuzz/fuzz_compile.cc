// Fuzz target: arbitrary source bytes compiled in memory, and the file image's header and record list checked.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "compiler/compile_folio.h"
#include "fuzz/fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view source(reinterpret_cast<const char*>(data), size);
  folio::CompileSettings settings{"fuzz.txt", "fuzz.pdb", "Fuzz Folio", ""};  // no image database
  settings.recordLimit = folio::fuzz::kRecordLimit;
  const folio::RunOptions options;  // not quiet: the progress lines are formatted too
  folio::fuzz::QuietConsole console;
  const folio::Database database = folio::CompileSource(source, settings, options, console);
  folio::fuzz::Expect(database.RecordCount() <= folio::fuzz::kRecordLimit, "no more records than the limit");
  folio::fuzz::ExpectImageHeader(database);
  return 0;
}
