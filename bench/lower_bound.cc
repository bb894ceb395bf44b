// The cost of the bytes alone: reads a file whole, finds its line ends, and writes a file of a given size.
//
// usage: lower_bound INPUT OUTPUT SIZE
//
// What any compile or listing must do at the least, done the way the two
// programs do it: the input is read whole into memory, every byte is looked at
// once for a line end, and SIZE bytes are written through a temporary file that
// is renamed onto OUTPUT. The benchmark divides each program's time by this one's
// on the same bytes.
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "container/heap_settings.h"
#include "container/pending_file.h"
#include "container/read_file.h"

int main(int argc, char** argv) {
  folio::KeepFreedMemoryForTheRun();  // as the programs measured against it do
  if (argc != 4) {
    std::fputs("usage: lower_bound INPUT OUTPUT SIZE\n", stderr);
    return 2;
  }
  std::optional<folio::Bytes> input = folio::ReadWholeFile(argv[1]);
  if (!input) {
    std::fprintf(stderr, "lower_bound: cannot read %s\n", argv[1]);
    return 1;
  }
  std::size_t lineEnds = 0;
  for (std::uint8_t c : *input) lineEnds += (c == '\n' || c == '\r') ? 1 : 0;

  // The count of line ends goes into the output, so the scan cannot be left out.
  std::size_t left = std::strtoull(argv[3], nullptr, 10);
  std::string chunk(std::size_t{1} << 16, '\0');
  for (std::size_t i = 0; i < sizeof lineEnds; ++i) chunk[i] = static_cast<char>(lineEnds >> (8 * i) & 0xFF);
  folio::PendingFile file;
  bool ok = file.Open(argv[2]);
  while (ok && left > 0) {
    const std::size_t n = left < chunk.size() ? left : chunk.size();
    ok = file.Write(std::string_view(chunk).substr(0, n));
    left -= n;
  }
  if (!ok || !file.Commit()) {
    std::fprintf(stderr, "lower_bound: cannot write %s\n", argv[2]);
    return 1;
  }
  return 0;
}
