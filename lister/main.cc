// The folioread program: lists a folio database back into a source.
#include <cstdio>

#include "lister/lister.h"

int main(int argc, char** argv) {
  folio::StdConsole console;
  folio::StderrConsole errors;
  int status = folio::RunFolioread(std::vector<std::string>(argv, argv + argc), console, errors);
  std::fflush(stdout);
  return status;
}
