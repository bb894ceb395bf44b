// The folioread program: lists a folio database back into a source.
#include <cstdio>

#include "lister/lister.h"

int main(int argc, char** argv) {
  folio::StdConsole console;
  int status = folio::RunFolioread(std::vector<std::string>(argv, argv + argc), console);
  std::fflush(stdout);
  return status;
}
