// The folioview program, and folioview-serve, the same program with the live preview's server.
#include <cerrno>
#include <cstring>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "container/heap_settings.h"
#include "container/platform.h"
#include "container/process_guard.h"
#include "viewer/folioview.h"
#if FOLIO_SERVE_PROGRAM
#include "viewer/preview_server.h"
#endif

namespace {

constexpr int kStatusFailed = 1;
constexpr int kStatusUsage = 2;

// Said when memory runs out anywhere in the run; the temporary file has been
// removed by then and an existing output is left as it was.
constexpr const char* kOutOfMemory = "Error: out of memory\n";

#if FOLIO_SERVE_PROGRAM
constexpr folio::ServeFunction kServe = &folio::ServePreview;
#else
constexpr folio::ServeFunction kServe = nullptr;
#endif

// folioview --serve is folioview-serve's to run, so that a preview does not
// load the server's HTTP library and all it brings. It is run in this
// process's place before anything is done or printed: from beside this
// program in a build, or from where it is installed relative to this one's
// folder. Where it is in neither, folioview goes on and says --serve is not
// available; where it is there but cannot be run, says why (and exits 2).
std::optional<std::string> ServeInstead([[maybe_unused]] const std::vector<std::string>& args) {
#if FOLIO_SERVE_HELPER && !FOLIO_SERVE_PROGRAM
  const std::optional<std::string> self = folio::OwnProgramPath(args.empty() ? std::string() : args[0]);
  if (!self) return std::nullopt;
  const std::string dir = folio::DirectoryOf(*self);
  std::optional<std::string> failed;
  for (const std::string_view beside : {std::string_view(), std::string_view(FOLIO_SERVE_FOLDER)}) {
    std::string path = dir;
    if (!beside.empty()) path.append("/").append(beside);
    path.append("/").append(folio::kServeProgram);
    const int reason = folio::RunInstead(path, args);
    if (reason != ENOENT && reason != ENOTDIR && !failed) {
      failed = "folioview: cannot run " + path + ": " + std::strerror(reason) + "\n";
    }
  }
  return failed;
#else
  return std::nullopt;
#endif
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv, argv + argc);
  if (folio::AsksToServe(args)) {
    if (const std::optional<std::string> failed = ServeInstead(args)) {
      folio::StderrConsole errors;
      errors.Write(*failed);
      return errors.Finish(kStatusUsage);
    }
  }
  folio::KeepFreedMemoryForTheRun();
  folio::HoldStandardDescriptors();
  folio::InstallInterruptCleanup();
  folio::StdConsole console;
  console.BufferOutputInLargePieces();  // a large folio has a line for each of thousands of problems
  folio::StderrConsole errors;
  folio::Console& messages = folio::PreviewsToStandardOutput(args) ? static_cast<folio::Console&>(errors) : console;
  int status;
  try {
    status = folio::RunFolioview(args, console, errors, kServe);
  } catch (const std::bad_alloc&) {
    messages.Write(kOutOfMemory);
    status = kStatusFailed;
  }
  return errors.Finish(console.Finish("folioview", status));
}
