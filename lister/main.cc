// The folioread program: lists a folio database back into a source.
#include "container/heap_settings.h"
#include "container/process_guard.h"
#include "lister/startup.h"

int main(int argc, char** argv) {
  folio::KeepFreedMemoryForTheRun();
  folio::HoldStandardDescriptors();
  folio::InstallInterruptCleanup();
  folio::StdConsole console;
  console.BufferOutputInLargePieces();
  folio::StderrConsole errors;
  int status = folio::RunFolioread(std::vector<std::string>(argv, argv + argc), console, errors);
  return console.Finish("folioread", status);
}
