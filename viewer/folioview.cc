// folioview: previews every page of a folio, from its database or its source, as one HTML file.
#include "viewer/folioview.h"

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

#include "container/pdb_container.h"
#include "container/pending_file.h"
#include "container/platform.h"
#include "container/read_file.h"
#include "folio/command_line.h"
#include "folio/document_password.h"
#include "folio/record_reader.h"
#include "folio/symbol_map.h"
#include "folio/version.h"
#include "folio/vocabulary.h"
#include "viewer/html_page.h"
#include "viewer/source_preview.h"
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
    "          folioview --serve <input folio source or .pdb file> [--port=<port>]   (a live preview,\n"
    "                                   in builds with the server)\n"
    "   Switches and options, anywhere, never a position:\n"
    "      -q, --quiet              quiet: no banner or progress lines\n"
    "      --map=<file>             name a database's objects by the IDs of foliobuild's symbol map\n"
    "      --check                  a database's page also lists what foliobuild --check warns of\n"
    "                               (a source's page always does)\n"
    "      --strict                 exit status 2 when the page lists any problem\n"
    "      --diagnostics=gnu        each problem on standard error, as\n"
    "                               <file>:<line>: warning: <text>  (or error:)\n"
    "      --diagnostics=legacy     problems among the other lines (the default)\n"
    "      --serve                  serve the preview at http://127.0.0.1:<port>/, redrawn at every save\n"
    "      --port=<port>            the port to serve on (default 8470, or the next free one after it)\n"
    "      --editor-url=<template>  an \"open in editor\" link in the details, such as\n"
    "                               vscode://file/{file}:{line}\n"
    "      -h, --help               this text (also ? or -? as the first argument)\n"
    "      --version                the version line alone\n";
constexpr std::string_view kMapOption = "--map=";  // the symbol map's name follows
constexpr std::string_view kCheckOption = "--check";
constexpr std::string_view kStrictOption = "--strict";
constexpr std::string_view kGnuOption = "--diagnostics=gnu";
constexpr std::string_view kLegacyOption = "--diagnostics=legacy";
constexpr std::string_view kServeOption = "--serve";
constexpr std::string_view kPortOption = "--port=";
constexpr std::string_view kEditorUrlOption = "--editor-url=";
constexpr std::string_view kOwnOptions[] = {kMapOption,    kCheckOption, kStrictOption, kGnuOption,
                                            kLegacyOption, kServeOption, kPortOption,   kEditorUrlOption};
constexpr std::string_view kWriteError = "folioview: write error on standard output\n";

constexpr int kStatusOk = 0;
constexpr int kStatusFailed = 1;
constexpr int kStatusUsage = 2;
constexpr int kStatusFlagged = 2;  // --strict: the page lists a problem
constexpr int kStatusRefused = 255;

// Exactly -q and -h, anywhere, never a position: a path such as /quarter/doc.pdb stays a path.
constexpr std::string_view kQuietSwitch = "-q";
constexpr std::string_view kHelpSwitch = "-h";

// The command line with folioview's own switches taken out; quiet says whether -q was among them.
CommandLine ReadFolioviewLine(const std::vector<std::string>& argv, bool& quiet) {
  CommandLine line = ReadCommandLine(std::span<const std::string>(argv).subspan(argv.empty() ? 0 : 1), kOwnOptions);
  quiet = std::erase(line.args, kQuietSwitch) > 0 || line.quiet;
  if (std::erase(line.args, kHelpSwitch) > 0 && line.request == Request::kNone) line.request = Request::kHelp;
  return line;
}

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

std::optional<FolioView> ViewOfDatabase(ByteSpan database, const std::vector<std::string>& names,
                                        const std::function<bool(const ObjectRecord&)>& admitPassword) {
  const FolioRecords records = OpenFolioRecords(database);
  ViewBuilder builder(records.recordCount, names);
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

std::string DefaultOutputName(const std::string& input) { return WithExtension(input, ".html"); }

bool PreviewsToStandardOutput(const std::vector<std::string>& argv) {
  bool quiet = false;
  return OutputIsStandardOutput(ReadFolioviewLine(argv, quiet));
}

bool AsksToServe(const std::vector<std::string>& argv) {
  bool quiet = false;
  const CommandLine line = ReadFolioviewLine(argv, quiet);
  return std::find(line.options.begin(), line.options.end(), kServeOption) != line.options.end();
}

int RunFolioview(const std::vector<std::string>& argv, Console& console, Console& errors, ServeFunction serveFunction) {
  bool quiet = false;
  const CommandLine line = ReadFolioviewLine(argv, quiet);
  std::optional<std::string> mapName;  // the last --map decides
  bool check = false;
  bool strict = false;
  bool gnuStyle = false;  // the last of the two options decides
  bool serve = false;
  std::optional<std::string> port;  // the last --port and --editor-url decide
  std::string editorUrl;
  for (std::string_view option : line.options) {
    if (option.starts_with(kMapOption)) mapName = std::string(option.substr(kMapOption.size()));
    if (option == kCheckOption) check = true;
    if (option == kStrictOption) strict = true;
    if (option == kGnuOption) gnuStyle = true;
    if (option == kLegacyOption) gnuStyle = false;
    if (option == kServeOption) serve = true;
    if (option.starts_with(kPortOption)) port = std::string(option.substr(kPortOption.size()));
    if (option.starts_with(kEditorUrlOption)) editorUrl = std::string(option.substr(kEditorUrlOption.size()));
  }
  const std::vector<std::string>& args = line.args;
  if (line.unknown) errors.Write(UnrecognizedOption("folioview", *line.unknown));
  if (!line.unknown && line.request == Request::kVersion) {
    console.Write(VersionLine("folioview"));
    return kStatusOk;
  }
  const bool pageToStandardOutput = OutputIsStandardOutput(line);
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
  if (port && !serve) {
    errors.Write("folioview: --port goes with --serve\n");
    say.Write(kUsage);
    return kStatusUsage;
  }
  if (serve) {
    if (!serveFunction) {
      errors.Write("folioview: --serve is not available in this build\n");
      return kStatusUsage;
    }
    constexpr int kHighestPort = 65535;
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
    return serveFunction(settings, console, errors);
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
    say.Write(CannotReadMessage(inputName) + ": it is larger than " + std::string(kMaxInputSizeText) + "\n");
    return kStatusFailed;
  }
  if (input.outcome != ReadOutcome::kRead) {
    say.Write(CannotReadMessage(inputName) + "\n");
    return kStatusFailed;
  }
  if (output.Replaces(input.identity)) {
    say.Write("Error: Can't create file " + outputName + ": it is the input file\n");
    return kStatusFailed;
  }
  const Bytes& file = input.bytes;

  // Anything but a database of the system is a source, compiled in memory,
  // if it is text at all. Its author holds its password: none is asked for.
  SourcePreview source;
  ByteSpan database = file;
  const bool fromSource = !IsFolioDatabase(file);
  if (fromSource) {
    if (!IsSourceText(file)) {
      say.Write(NotAFolioMessage(inputName) + "\n");
      return kStatusFailed;
    }
    source = CompileForPreview(AsText(file), inputName, quiet, gnuStyle, say);
    if (!quiet) say.Write("\n");
    database = source.database;
  } else if (mapName) {
    const DatabaseHeader header = ReadDatabaseHeader(database);
    MapNames map = NamesFromMapFile(*mapName, database, header.recordCount, "folioview");
    if (map.warning) errors.Write(*map.warning);
    source.origins.names = std::move(map.names);
    source.origins.wheres = std::move(map.wheres);
  }

  // The view keeps the texts where they lie in the database's bytes, which outlive it.
  std::vector<std::string> notes;
  std::optional<FolioView> read = ViewOfDatabase(database, source.origins.names, [&](const ObjectRecord& password) {
    if (!fromSource) return CheckDocumentPassword(password, say).has_value();
    notes.push_back(std::string(kLockNote));
    return true;
  });
  if (!read) return kStatusRefused;
  FolioView& view = *read;
  for (const std::string& note : notes) say.Write("Note: " + note + "\n");
  view.notes = std::move(notes);
  AddOrigins(view, source.origins);
  // The compiler's own messages were printed as they came, unless in the
  // GNU style; the checks' are on the page, and in the GNU style on the
  // error console, which takes every problem.
  const std::size_t printedAlready = gnuStyle ? 0 : source.compilerProblems.size();
  const std::size_t ownProblems = view.problems.size();
  if (fromSource || check)
    AddProblems(view, std::move(source.compilerProblems), CheckProblems(database, source.origins));
  const std::size_t printedUpTo = gnuStyle ? view.problems.size() : printedAlready + ownProblems;
  std::string said;
  for (std::size_t k = 0; k < printedUpTo; ++k) {
    const Problem& problem = view.problems[k];
    if (gnuStyle) {
      errors.Write(GnuProblemLine(problem, inputName));
    } else if (k >= printedAlready) {
      said.clear();
      if (!problem.where.empty()) said.append(problem.where).append(": ");
      said.append(problem.label).append(": ").append(problem.reason).push_back('\n');
      say.Write(said);
    }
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
  return strict && !view.problems.empty() ? kStatusFlagged : kStatusOk;
}

}  // namespace folio
