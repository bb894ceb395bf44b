// folioview: previews every page of a folio, from its database or its source, as one HTML file.
#include "viewer/folioview.h"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <csignal>
#include <filesystem>
#include <optional>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

#include "compiler/compile_folio.h"
#include "container/pdb_container.h"
#include "container/pending_file.h"
#include "container/read_file.h"
#include "folio/command_line.h"
#include "folio/record_reader.h"
#include "folio/version.h"
#include "folio/vocabulary.h"
#include "lister/walk_records.h"
#include "viewer/html_page.h"
#include "viewer/preview_server.h"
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
    "          folioview --serve <input folio source or .pdb file> [--port=<port>]   (a live preview)\n"
    "   Switches and options, anywhere, never a position:\n"
    "      -q, --quiet              quiet: no banner or progress lines\n"
    "      --serve                  serve the preview at http://127.0.0.1:<port>/, redrawn at every save\n"
    "      --port=<port>            the port to serve on (default 8470, or the next free one after it)\n"
    "      --editor-url=<template>  an \"open in editor\" link in the details, such as\n"
    "                               vscode://file/{file}:{line}\n"
    "      -h, --help               this text (also ? or -? as the first argument)\n"
    "      --version                the version line alone\n";
constexpr std::string_view kServeOption = "--serve";
constexpr std::string_view kPortOption = "--port=";
constexpr std::string_view kEditorUrlOption = "--editor-url=";
constexpr std::array<std::string_view, 3> kOwnOptions = {kServeOption, kPortOption, kEditorUrlOption};
constexpr int kHighestPort = 65535;
constexpr std::string_view kStandardOutput = "-";
constexpr std::string_view kWriteError = "folioview: write error on standard output\n";

constexpr int kStatusOk = 0;
constexpr int kStatusFailed = 1;
constexpr int kStatusUsage = 2;
constexpr int kStatusRefused = 255;

// Exactly -q and -h, anywhere, never a position: a path such as /quarter/doc.pdb stays a path.
constexpr std::string_view kQuietSwitch = "-q";
constexpr std::string_view kHelpSwitch = "-h";

}  // namespace

std::string BaseName(const std::string& path) {
  std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// A database, an image and most other binary files hold a NUL byte in their
// first bytes. Any other byte may stand in a source's texts, as folioread
// writes them.
bool IsSourceText(ByteSpan file) { return std::find(file.begin(), file.end(), 0) == file.end(); }

std::string CannotReadMessage(std::string_view input) { return "Error: Can't read file " + std::string(input); }

std::string NotAFolioMessage(std::string_view input) {
  return "Error: " + std::string(input) + " is not a folio database or source.";
}

std::optional<FolioView> ViewOfDatabase(ByteSpan database,
                                        const std::function<bool(const ObjectRecord&)>& admitPassword) {
  const FolioRecords records = OpenFolioRecords(database);
  ViewBuilder builder(records.recordCount);
  std::size_t textBudget = kPreviewTextBudget;
  RecordView reading;
  for (std::size_t n = 0; n < records.recordCount; ++n) {
    ReadFolioRecord(records, n, reading);
    if (HoldsObject(reading) && reading.record.kind == kKindPassword && !admitPassword(reading.record)) {
      return std::nullopt;
    }
    builder.Add(reading, textBudget);
  }
  return builder.Finish();
}

std::string DefaultOutputName(const std::string& input) {
  // The extension is what follows the name's last dot, unless that dot begins the name.
  const std::size_t slash = input.rfind('/');
  const std::size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
  const std::size_t dot = input.rfind('.');
  const bool hasExtension = dot != std::string::npos && dot > nameStart;
  return (hasExtension ? input.substr(0, dot) : input) + ".html";
}

int RunFolioview(const std::vector<std::string>& argv, Console& console, Console& errors) {
  CommandLine line = ReadCommandLine(std::span<const std::string>(argv).subspan(argv.empty() ? 0 : 1), kOwnOptions);
  const bool quiet = std::erase(line.args, kQuietSwitch) > 0 || line.quiet;
  if (std::erase(line.args, kHelpSwitch) > 0 && line.request == Request::kNone) line.request = Request::kHelp;
  const std::vector<std::string>& args = line.args;
  if (line.unknown) errors.Write(UnrecognizedOption("folioview", *line.unknown));
  if (!line.unknown && line.request == Request::kVersion) {
    console.Write(VersionLine("folioview"));
    return kStatusOk;
  }
  // With "-" for the output, the page has standard output to itself.
  const bool pageToStandardOutput = !line.unknown && line.request == Request::kNone && args.size() >= 2 &&
                                    args[1] == kStandardOutput && !AsksForUsage(args[0]);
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
  // The last --port and --editor-url decide.
  bool serve = false;
  std::optional<std::string> port;
  std::string editorUrl;
  for (const std::string& option : line.options) {
    if (option == kServeOption) serve = true;
    if (option.starts_with(kPortOption)) port = option.substr(kPortOption.size());
    if (option.starts_with(kEditorUrlOption)) editorUrl = option.substr(kEditorUrlOption.size());
  }
  if (port && !serve) {
    errors.Write("folioview: --port goes with --serve\n");
    say.Write(kUsage);
    return kStatusUsage;
  }
  if (serve) {
    ServeSettings settings;
    settings.input = args[0];
    settings.editorUrl = editorUrl;
    settings.quiet = quiet;
    if (port) {
      int number = 0;
      const auto [end, failed] = std::from_chars(port->data(), port->data() + port->size(), number);
      if (failed != std::errc() || end != port->data() + port->size() || number < 1 || number > kHighestPort) {
        errors.Write("folioview: --port=" + *port + " is not a port from 1 to 65535\n");
        say.Write(kUsage);
        return kStatusUsage;
      }
      settings.port = number;
    }
    if (args.size() > 1) {
      errors.Write("folioview: --serve writes no output file: " + args[1] + "\n");
      say.Write(kUsage);
      return kStatusUsage;
    }
    return ServePreview(settings, console, errors);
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
    (void)std::signal(SIGPIPE, SIG_IGN);   // a reader that leaves early makes a write error, not a killed run
    output.OpenDescriptor(STDOUT_FILENO);  // if it cannot be, the page's write fails below
  } else if (!output.Open(outputName)) {
    return cannotCreate();
  }
  std::optional<Bytes> file = ReadWholeFile(inputName);
  if (!file) {
    say.Write(CannotReadMessage(inputName) + "\n");
    return kStatusFailed;
  }

  // Anything but a database of the system is a source, compiled in memory,
  // if it is text at all.
  Bytes compiled;
  ByteSpan database = *file;
  const bool fromSource = !IsFolioDatabase(*file);
  if (fromSource) {
    if (!IsSourceText(*file)) {
      say.Write(NotAFolioMessage(inputName) + "\n");
      return kStatusFailed;
    }
    CompileSettings settings;
    settings.sourcePath = inputName;
    settings.databaseName = BaseName(inputName).substr(0, kMaxDatabaseName);
    RunOptions options;
    options.quietMode = quiet;
    compiled = CompileSource(AsText(*file), settings, options, say).Image();
    if (!quiet) say.Write("\n");
    database = compiled;
  }

  // The view keeps the texts where they lie in the database's bytes, which outlive it.
  std::optional<FolioView> read = ViewOfDatabase(
      database, [&say](const ObjectRecord& password) { return CheckDocumentPassword(password, say).has_value(); });
  if (!read) return kStatusRefused;
  const FolioView& view = *read;
  std::string said;
  for (const Problem& problem : view.problems) {
    said.assign(problem.label).append(": ").append(problem.reason).push_back('\n');
    say.Write(said);
  }
  PageOptions pageOptions;
  if (!editorUrl.empty() && fromSource) {
    std::error_code failed;
    pageOptions.editorUrl = editorUrl;
    pageOptions.sourceFile = std::filesystem::absolute(inputName, failed).lexically_normal().string();
  }
  RenderHtml(
      view, BaseName(inputName), [&output](std::string_view chunk) { output.Write(chunk); }, pageOptions);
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
