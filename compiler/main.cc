// The foliobuild program: compiles a folio source into a Palm OS database.
#include <new>

#include "compiler/startup.h"
#include "container/heap_settings.h"
#include "container/process_guard.h"

namespace {

constexpr int kStatusNotWritten = 1;

// Said when memory runs out anywhere in the run; the temporary file has been
// removed by then and an existing output is left as it was.
constexpr const char* kOutOfMemory = "Cannot allocate work buffer2\n\n";

}  // namespace

int main(int argc, char** argv) {
  folio::KeepFreedMemoryForTheRun();
  folio::HoldStandardDescriptors();
  folio::InstallInterruptCleanup();
  folio::StdConsole console;
  folio::StderrConsole errors;
  int status;
  try {
    status = folio::RunFoliobuild(std::vector<std::string>(argv + 1, argv + argc), console, errors);
  } catch (const std::bad_alloc&) {
    console.Write(kOutOfMemory);
    status = kStatusNotWritten;
  }
  return errors.Finish(console.Finish("foliobuild", status));
}
