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
    return folio::CompileSource(kBaseSource, folio::CompileSettings{"base.txt", "base.pdb", "Base", ""}, options,
                                console);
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
  folio::StringConsole console;
  folio::ImportImageRecords(image, database, options, console);

  // The image records stand behind the compiled ones from the last to the
  // first, each as the bytes of its span that lie within the file.
  const std::size_t count = folio::ReadDatabaseHeader(image).recordCount;
  Expect(database.RecordCount() == std::min(folio::kMaxRecords, before + count), "every record that fits is added");
  // Checked at both ends: a database of 65,535 records is a common input,
  // and reading every record a second time would halve the fuzzing rate.
  const std::size_t imported = database.RecordCount() - before;
  auto expectCopied = [&](std::size_t k) {
    Expect(folio::fuzz::SameBytes(database.Record(before + k), folio::RecordBytes(image, count - 1 - k)),
           "an image record is copied unchanged");
  };
  constexpr std::size_t kChecked = 256;
  const std::size_t head = std::min(imported, kChecked);
  const std::size_t tail = imported > head + kChecked ? imported - kChecked : head;
  for (std::size_t k = 0; k < head; ++k) expectCopied(k);
  for (std::size_t k = tail; k < imported; ++k) expectCopied(k);
  folio::fuzz::ExpectImageHeader(database);  // fuzz_compile reads every record of an image back
  return 0;
}
