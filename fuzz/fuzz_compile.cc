// Fuzz target: arbitrary source bytes compiled in memory; the file image's header, record list and messages checked.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "compiler/compile_folio.h"
#include "compiler/diagnostics.h"
#include "fuzz/fuzz_check.h"

namespace {

// Keeps every message as it comes.
class Gathered : public folio::DiagnosticSink {
 public:
  void Report(folio::Diagnostic diagnostic) override { all.push_back(std::move(diagnostic)); }
  std::vector<folio::Diagnostic> all;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view source(reinterpret_cast<const char*>(data), size);
  folio::CompileSettings settings{"fuzz.txt", "fuzz.pdb", "Fuzz Folio", ""};  // no image database
  settings.recordLimit = folio::fuzz::kRecordLimit;
  const folio::RunOptions options;  // not quiet: the progress lines are formatted too
  folio::StringConsole console;
  Gathered gathered;
  const folio::Database database = folio::CompileSource(source, settings, options, console, gathered).database;
  folio::fuzz::Expect(database.RecordCount() <= folio::fuzz::kRecordLimit, "no more records than the limit");
  folio::fuzz::ExpectImageHeader(database);

  // Whatever the source put into the messages, the GNU printer prints one
  // line at least when there was any, and none when there was none.
  folio::StringConsole out, errors;
  folio::GnuPrinter gnu("fuzz.txt", out, errors);
  for (const folio::Diagnostic& d : gathered.all) {
    folio::fuzz::Expect(!folio::LegacyText(d).empty(), "every message has a legacy text");
    gnu.Report(d);
  }
  gnu.Finish();
  folio::fuzz::Expect(gathered.all.empty() == errors.Output().empty(), "every message printed");
  return 0;
}
