// Fuzz target: arbitrary database bytes listed by folioread through files in a scratch directory.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "fuzz/fuzz_check.h"
#include "lister/lister.h"

namespace {

namespace fs = std::filesystem;

// One directory per process, removed when the process ends normally. It is
// made in memory where the machine offers that, since every listing is
// synced to its file before it replaces the output.
class ScratchDir {
 public:
  ScratchDir() {
    std::error_code error;
    const fs::path base = fs::is_directory("/dev/shm", error) ? fs::path("/dev/shm") : fs::temp_directory_path();
    std::string pattern = (base / "fuzz_list.XXXXXX").string();
    folio::fuzz::Expect(mkdtemp(pattern.data()) != nullptr, "a scratch directory");
    path_ = pattern;
  }
  ~ScratchDir() {
    std::error_code ignored;
    fs::remove_all(path_, ignored);
  }
  const fs::path& Path() const { return path_; }

 private:
  fs::path path_;
};

const ScratchDir& Scratch() {
  static const ScratchDir dir;
  return dir;
}

// Answers to the password prompts: the example folio's password, then the end of the input.
constexpr const char* kAnswers = "open sesame\nopen sesame\nopen sesame\n";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using folio::fuzz::Expect;
  const fs::path input = Scratch().Path() / "in.PDB";
  const fs::path output = Scratch().Path() / "out.txt";
  std::error_code ignored;
  fs::remove(output, ignored);
  {
    std::FILE* file = std::fopen(input.c_str(), "wb");
    Expect(file != nullptr, "the input file can be written");
    Expect(size == 0 || std::fwrite(data, 1, size, file) == size, "the input file is written whole");
    std::fclose(file);
  }

  folio::StringConsole console(kAnswers);
  const int status = folio::RunFolioread({"folioread", input.string(), output.string()}, console);

  // A listing is there exactly after a successful run, and no temporary file
  // is ever left beside it.
  Expect(status == 0 || status == 1 || status == 255, "a documented exit status");
  Expect((status == 0) == fs::exists(output), "an output file exactly after a successful run");
  std::size_t entries = 0;
  for (const fs::directory_entry& entry : fs::directory_iterator(Scratch().Path())) {
    (void)entry;
    ++entries;
  }
  Expect(entries == (status == 0 ? 2u : 1u), "no temporary file left behind");
  return 0;
}
