// Fuzz target: arbitrary database bytes walked by folioread's record walk, in memory.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/fuzz_check.h"
#include "lister/walk_records.h"

namespace {

// The records a file's bytes can describe: every entry of the record list
// that starts within the file, and one more. Every record after those has
// its entry wholly past the end, reads as no bytes and is listed as the one
// before it was: an unknown object. Walking them all would make the cost
// follow the count in the header rather than the input (lister tests cover
// that tail).
std::size_t RecordsTheFileCanHold(std::size_t fileSize, std::size_t claimed) {
  using folio::kRecordEntrySize, folio::kRecordListOffset;
  const std::size_t entries =
      fileSize > kRecordListOffset ? (fileSize - kRecordListOffset + kRecordEntrySize - 1) / kRecordEntrySize : 0;
  return std::min(claimed, entries + 1);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using folio::fuzz::Expect;
  const folio::ByteSpan file(data, size);
  // The creator code is not required: every record walk must be safe. The
  // example folio's password answers the prompts, then the input ends.
  const std::size_t count = RecordsTheFileCanHold(size, folio::ReadDatabaseHeader(file).recordCount);
  folio::fuzz::QuietConsole console({"open sesame", "open sesame"});
  std::string listing;
  std::size_t handedOver = 0;
  auto sink = [&handedOver](std::string_view chunk) { handedOver += chunk.size(); };
  const folio::WalkResult result = folio::WalkRecords(file, count, listing, console, sink);
  Expect(result == folio::WalkResult::kFinished || console.Asked() > 0, "a walk is refused only at a password");
  Expect(console.Writes() >= count || result == folio::WalkResult::kRefused, "a progress line per record");
  Expect(handedOver + listing.size() == 0 || (listing.empty() ? handedOver > 0 : listing.back() == '\n'),
         "a listing ends with a line end");
  return 0;
}
