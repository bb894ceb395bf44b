// The foliobuild program: compiles a folio source into a Palm OS database.
#include <cstdio>

#include "compiler/startup.h"

int main(int argc, char** argv) {
  folio::StdConsole console;
  folio::StderrConsole errors;
  int status = folio::RunFoliobuild(std::vector<std::string>(argv + 1, argv + argc), console, errors);
  std::fflush(stdout);
  return status;
}
