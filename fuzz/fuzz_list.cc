// Fuzz target: arbitrary database bytes walked by folioread's record walk, in memory.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/fuzz_check.h"
#include "lister/walk_records.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using folio::fuzz::Expect;
  const folio::ByteSpan file(data, size);
  // The creator code is not required: every record walk must be safe. The
  // example folio's password answers the prompts, then the input ends.
  const std::size_t count = folio::fuzz::RecordsTheFileCanHold(size, folio::ReadDatabaseHeader(file).recordCount);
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
