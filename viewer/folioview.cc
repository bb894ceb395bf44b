// folioview: previews every page of a folio, from its database or its source, as one HTML file.
#include "viewer/folioview.h"

#include <algorithm>
#include <optional>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

#include "compiler/compile_folio.h"
#include "container/pdb_container.h"
#include "container/pending_file.h"
#include "container/platform.h"
#include "container/read_file.h"
#include "folio/command_line.h"
#include "folio/document_password.h"
#include "folio/record_reader.h"
#include "folio/version.h"
#include "folio/vocabulary.h"
#include "viewer/html_page.h"
#include "viewer/view_model.h"

namespace folio {

namespace {

constexpr std::string_view kBannerRest =
    "   Folio preview utility\n"
    "   accompanying Vornel for the 3Com Palm Computing Platform.\n\n";
constexpr std::string_view kUsage =
    "   Usage: folioview <input folio source or .pdb file> [<output .html file>]\n"
    "          folioview <input folio source or .pdb file> -   (the page on standard output, the rest on standard "
    "error)\n"
    "   Switches and options, anywhere, never a position:\n"
    "      -q, --quiet      quiet: no banner or progress lines\n"
    "      -h, --help       this text (also ? or -? as the first argument)\n"
    "      --version        the version line alone\n";
constexpr std::string_view kStandardOutput = "-";
constexpr std::string_view kWriteError = "folioview: write error on standard output\n";

constexpr int kStatusOk = 0;
constexpr int kStatusFailed = 1;
constexpr int kStatusUsage = 2;
constexpr int kStatusRefused = 255;

// Exactly -q and -h, anywhere, never a position: a path such as /quarter/doc.pdb stays a path.
constexpr std::string_view kQuietSwitch = "-q";
constexpr std::string_view kHelpSwitch = "-h";

std::string BaseName(const std::string& path) {
  std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// A folio source is text: it holds no NUL byte, where a database, an image
// and most other binary files hold some in their first bytes. Any other byte
// may stand in a source's texts, as folioread writes them.
bool IsSourceText(ByteSpan file) { return std::find(file.begin(), file.end(), 0) == file.end(); }

}  // namespace

std::string DefaultOutputName(const std::string& input) {
  // The extension is what follows the name's last dot, unless that dot begins the name.
  const std::size_t slash = input.rfind('/');
  const std::size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
  const std::size_t dot = input.rfind('.');
  const bool hasExtension = dot != std::string::npos && dot > nameStart;
  return (hasExtension ? input.substr(0, dot) : input) + ".html";
}

namespace {

// The command line with folioview's own switches taken out; quiet says whether -q was among them.
CommandLine ReadFolioviewLine(const std::vector<std::string>& argv, bool& quiet) {
  CommandLine line = ReadCommandLine(std::span<const std::string>(argv).subspan(argv.empty() ? 0 : 1));
  quiet = std::erase(line.args, kQuietSwitch) > 0 || line.quiet;
  if (std::erase(line.args, kHelpSwitch) > 0 && line.request == Request::kNone) line.request = Request::kHelp;
  return line;
}

// With "-" for the output, the page has standard output to itself.
bool PagesToStandardOutput(const CommandLine& line) {
  return !line.unknown && line.request == Request::kNone && line.args.size() >= 2 && line.args[1] == kStandardOutput &&
         !AsksForUsage(line.args[0]);
}

}  // namespace

bool PreviewsToStandardOutput(const std::vector<std::string>& argv) {
  bool quiet = false;
  return PagesToStandardOutput(ReadFolioviewLine(argv, quiet));
}

int RunFolioview(const std::vector<std::string>& argv, Console& console, Console& errors) {
  bool quiet = false;
  const CommandLine line = ReadFolioviewLine(argv, quiet);
  const std::vector<std::string>& args = line.args;
  if (line.unknown) errors.Write(UnrecognizedOption("folioview", *line.unknown));
  if (!line.unknown && line.request == Request::kVersion) {
    console.Write(VersionLine("folioview"));
    return kStatusOk;
  }
  const bool pageToStandardOutput = PagesToStandardOutput(line);
  Console& say = pageToStandardOutput ? errors : console;
  if (!quiet) {
    say.Write(VersionLine("folioview"));
    say.Write(kBannerRest);
  }
  if (line.unknown) {
    say.Write(kUsage);
    return kStatusUsage;
  }
  if (args.empty() || line.request == Request::kHelp || AsksForUsage(args[0])) {
    say.Write(kUsage);
    return args.empty() && line.request == Request::kNone ? kStatusFailed : kStatusOk;
  }
  const std::string inputName = args[0];
  const std::string outputName = args.size() >= 2 ? args[1] : DefaultOutputName(inputName);

  // The preview goes to a temporary file beside the output and replaces it
  // only when it is complete; on every other path it is removed.
  auto cannotCreate = [&] {
    say.Write("Error: Can't create file " + outputName + "\n");
    return kStatusFailed;
  };
  PendingFile output;
  if (pageToStandardOutput) {
    IgnoreBrokenPipe();  // a reader that leaves early makes a write error, not a killed run
    output.OpenDescriptor(kStandardOutputDescriptor);  // if it cannot be, the page's write fails below
  } else if (!output.Open(outputName)) {
    return cannotCreate();
  }
  InputFile input = ReadInputFile(inputName);
  if (input.outcome == ReadOutcome::kTooLarge) {
    say.Write("Error: Can't read file " + inputName + ": it is larger than " + std::string(kMaxInputSizeText) + "\n");
    return kStatusFailed;
  }
  if (input.outcome != ReadOutcome::kRead) {
    say.Write("Error: Can't read file " + inputName + "\n");
    return kStatusFailed;
  }
  if (output.Replaces(input.identity)) {
    say.Write("Error: Can't create file " + outputName + ": it is the input file\n");
    return kStatusFailed;
  }
  const Bytes& file = input.bytes;

  // Anything but a database of the system is a source, compiled in memory,
  // if it is text at all.
  Bytes compiled;
  ByteSpan database = file;
  if (!IsFolioDatabase(file)) {
    if (!IsSourceText(file)) {
      say.Write("Error: " + inputName + " is not a folio database or source.\n");
      return kStatusFailed;
    }
    CompileSettings settings;
    settings.sourcePath = inputName;
    settings.databaseName = BaseName(inputName).substr(0, kMaxDatabaseName);
    RunOptions options;
    options.quietMode = quiet;
    compiled = CompileSource(AsText(file), settings, options, say).database.Image();
    if (!quiet) say.Write("\n");
    database = compiled;
  }

  // The view keeps the texts where they lie in the database's bytes, which outlive it.
  const FolioRecords records = OpenFolioRecords(database);
  ViewBuilder builder(records.recordCount);
  std::size_t textBudget = kPreviewTextBudget;
  RecordView reading;
  for (std::size_t n = 0; n < records.recordCount; ++n) {
    ReadFolioRecord(records, n, reading);
    if (HoldsObject(reading) && reading.record.kind == kKindPassword && !CheckDocumentPassword(reading.record, say)) {
      return kStatusRefused;
    }
    builder.Add(reading, textBudget);
  }

  const FolioView view = builder.Finish();
  std::string said;
  for (const Problem& problem : view.problems) {
    said.assign(problem.label).append(": ").append(problem.reason).push_back('\n');
    say.Write(said);
  }
  RenderHtml(view, BaseName(inputName), [&output](std::string_view chunk) { output.Write(chunk); });
  if (!output.Commit()) {
    if (!pageToStandardOutput) return cannotCreate();
    errors.Write(kWriteError);
    return kStatusFailed;
  }
  say.Print("Wrote %s: %zu pages, %zu problems\n", pageToStandardOutput ? "standard output" : outputName.c_str(),
            view.pages.size(), view.problems.size());
  return kStatusOk;
}

}  // namespace folio
