// The foliobuild program: compiles a folio source into a Palm OS database.
#include "compiler/startup.h"
#include "container/heap_settings.h"
#include "container/process_guard.h"

int main(int argc, char** argv) {
  folio::KeepFreedMemoryForTheRun();
  folio::HoldStandardDescriptors();
  folio::InstallInterruptCleanup();
  folio::StdConsole console;
  folio::StderrConsole errors;
  int status = folio::RunFoliobuild(std::vector<std::string>(argv + 1, argv + argc), console, errors);
  return console.Finish("foliobuild", status);
}
