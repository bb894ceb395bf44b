// The folioread program: lists a folio database back into a source.
#include <new>

#include "container/heap_settings.h"
#include "container/process_guard.h"
#include "lister/startup.h"

namespace {

constexpr int kStatusFailed = 1;

// Said when memory runs out anywhere in the run, where the run's messages go;
// the temporary file has been removed by then and an existing output is left
// as it was.
constexpr const char* kOutOfMemory = "Error: out of memory\n";

}  // namespace

int main(int argc, char** argv) {
  folio::KeepFreedMemoryForTheRun();
  folio::HoldStandardDescriptors();
  folio::InstallInterruptCleanup();
  folio::StdConsole console;
  console.BufferOutputInLargePieces();
  folio::StderrConsole errors;
  const std::vector<std::string> args(argv, argv + argc);
  folio::Console& messages = folio::ListsToStandardOutput(args) ? static_cast<folio::Console&>(errors) : console;
  int status;
  try {
    status = folio::RunFolioread(args, console, errors);
  } catch (const std::bad_alloc&) {
    messages.Write(kOutOfMemory);
    status = kStatusFailed;
  }
  return errors.Finish(console.Finish("folioread", status));
}
