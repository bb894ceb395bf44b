// Fuzz target: arbitrary image-database bytes imported behind a small compiled folio.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "compiler/compile_folio.h"
#include "compiler/image_import.h"
#include "fuzz/fuzz_check.h"

namespace {

// A text resource, a plain object and a compressed one: a CTAB record and three more.
constexpr std::string_view kBaseSource =
    "TRES hello\n"
    "  TEXT \"Hello\"\n"
    "LABEL title\n"
    "  X 10\n"
    "  Y 2\n"
    "  TEXT \"see @hello\"\n"
    "IMAGE picture\n"
    "  X 0\n  Y 0\n  W 16\n  H 16\n  SX 0\n  SY 0\n"
    "  RECORD 0\n"
    "  DATABASE \"Art\"\n"
    "  COMPRESS\n";

const folio::Database& BaseDatabase() {
  static const folio::Database base = [] {
    folio::StringConsole console;
    const folio::RunOptions options{.quietMode = true};
    folio::CompileSettings settings{"base.txt", "base.pdb", "Base", ""};
    settings.recordLimit = folio::fuzz::kRecordLimit;
    return folio::CompileSource(kBaseSource, settings, options, console).database;
  }();
  return base;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using folio::fuzz::Expect;
  const folio::ByteSpan image(data, size);
  folio::Database database = BaseDatabase();
  const std::size_t before = database.RecordCount();
  const folio::RunOptions options;  // not quiet: the progress text is formatted too
  folio::fuzz::QuietConsole console;
  folio::ImportImageRecords(image, database, options, console);

  // The image records stand behind the compiled ones from the last to the
  // first, each as the bytes of its span that lie within the file, until the
  // database is full.
  const std::size_t count = folio::ReadDatabaseHeader(image).recordCount;
  Expect(database.RecordCount() == std::min(folio::fuzz::kRecordLimit, before + count),
         "every record that fits is added");
  for (std::size_t k = 0; k < database.RecordCount() - before; ++k) {
    Expect(folio::fuzz::SameBytes(database.Record(before + k), folio::RecordBytes(image, count - 1 - k)),
           "an image record is copied unchanged");
  }
  folio::fuzz::ExpectImageHeader(database);
  return 0;
}
