// Fuzz target: arbitrary source bytes compiled in memory; the file image's header, record list and printed messages
// checked.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "compiler/compile_folio.h"
#include "compiler/diagnostics.h"
#include "fuzz/fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view source(reinterpret_cast<const char*>(data), size);
  folio::CompileSettings settings{"fuzz.txt", "fuzz.pdb", "Fuzz Folio", ""};  // no image database
  settings.recordLimit = folio::fuzz::kRecordLimit;
  const folio::RunOptions options;  // not quiet: the progress lines are formatted too
  folio::StringConsole console;     // the messages are checked below
  const folio::Database database = folio::CompileSource(source, settings, options, console);
  folio::fuzz::Expect(database.RecordCount() <= folio::fuzz::kRecordLimit, "no more records than the limit");
  folio::fuzz::ExpectImageHeader(database);

  // The messages are picked out of whatever the source put into them: in the
  // legacy style every byte passes unchanged, in the GNU style none is lost
  // but the messages.
  for (folio::DiagnosticStyle style : {folio::DiagnosticStyle::kLegacy, folio::DiagnosticStyle::kGnu}) {
    folio::StringConsole out, errors;
    folio::DiagnosticConsole checked(out, errors, style);
    checked.BeginCompilation("fuzz.txt");
    checked.Write(console.Output());
    checked.EndCompilation();
    const bool legacy = style == folio::DiagnosticStyle::kLegacy;
    folio::fuzz::Expect(!legacy || out.Output() == console.Output(), "legacy messages pass unchanged");
    folio::fuzz::Expect(legacy || out.Output().size() <= console.Output().size(), "no byte added to the output");
    folio::fuzz::Expect(legacy || checked.AnyDiagnostic() == !errors.Output().empty(), "every message printed");
  }
  return 0;
}
