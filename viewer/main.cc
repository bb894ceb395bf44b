// The folioview program: previews a folio's pages as one HTML file.
#include "container/heap_settings.h"
#include "container/process_guard.h"
#include "viewer/folioview.h"

int main(int argc, char** argv) {
  folio::KeepFreedMemoryForTheRun();
  folio::HoldStandardDescriptors();
  folio::InstallInterruptCleanup();
  folio::StdConsole console;
  console.BufferOutputInLargePieces();  // a large folio has a line for each of thousands of problems
  folio::StderrConsole errors;
  int status = folio::RunFolioview(std::vector<std::string>(argv, argv + argc), console, errors);
  return console.Finish("folioview", status);
}
