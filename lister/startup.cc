// Start-up of folioread: banner, names, opening and validating the database, and the end of every run.
#include "lister/startup.h"

#include <cstdio>
#include <optional>
#include <span>
#include <string_view>
#include <utility>

#include "container/pdb_container.h"
#include "container/pending_file.h"
#include "container/platform.h"
#include "container/read_file.h"
#include "folio/case_fold.h"
#include "folio/command_line.h"
#include "folio/format.h"
#include "folio/symbol_map.h"
#include "folio/version.h"
#include "lister/quiet_console.h"
#include "lister/walk_records.h"

namespace folio {

namespace {

constexpr std::string_view kBannerRest =
    "   Quillet disassembly utility\n"
    "   accompanying Vornel for the 3Com Palm Computing Platform.\n\n";
constexpr std::string_view kUsage =
    "   Usage: folioread <input .pdb file> <output text file>\n"
    "          folioread <input .pdb file> -   (the listing on standard output, the rest on standard error)\n"
    "          folioread [<input .pdb file>]   (asks for the names not given)\n"
    "   Switches, anywhere; a quiet switch counts as a position unless it is the last argument:\n"
    "      -q         quiet: no banner, progress lines or closing line; prompts and errors stay\n"
    "   Options, anywhere, never a position:\n"
    "      --quiet       as -q\n"
    "      --map=<file>  name the records by the IDs of foliobuild's symbol map\n"
    "      --help        this text (also ? or -? as the first argument)\n"
    "      --version     the version line alone\n";
constexpr std::string_view kWriteError = "folioread: write error on standard output\n";
constexpr std::string_view kClosingHint = "Done.  Choose 'Quit' from the 'File' menu to exit.\n";
constexpr std::string_view kInputPrompt = "Enter Name of Source database file (e.g. DataRef.PDB) -> ";
constexpr std::string_view kOutputPrompt = "Enter Name text file to create (e.g. DataRef.TXT) -> ";

constexpr int kStatusOk = 0;
constexpr int kStatusFailed = 1;
constexpr int kStatusRefused = 255;
constexpr int kStatusUsageError = 2;

constexpr std::string_view kMapOption = "--map=";  // the symbol map's name follows
constexpr std::string_view kOwnOptions[] = {kMapOption};

// The name field up to its first zero byte; a field without one is taken whole.
std::string DatabaseName(ByteSpan file) {
  std::string name;
  for (std::size_t i = 0; i < kNameFieldSize && i < file.size() && file[i] != 0; ++i) {
    name += static_cast<char>(file[i]);
  }
  return name;
}

// The name as it can stand in a comment line: bytes that would end the line are shown as "?".
std::string OnOneLine(std::string text) {
  for (char& c : text) {
    if (c == '\r' || c == '\n' || c == '\x1a') c = '?';
  }
  return text;
}

// The line's own words after the program name, its quiet switches taken out.
CommandLine ReadFolioreadLine(const std::vector<std::string>& argv) {
  // A quiet switch is "-q": "/q" stays a path.
  CommandLine line = ReadCommandLine(std::span<const std::string>(argv).subspan(argv.empty() ? 0 : 1), kOwnOptions);
  TakeQuietSwitches(line, "-");
  return line;
}

}  // namespace

bool ListsToStandardOutput(const std::vector<std::string>& argv) {
  return OutputIsStandardOutput(ReadFolioreadLine(argv));
}

int RunFolioread(const std::vector<std::string>& argv, Console& console, Console& errors) {
  const bool showClosingHint = argv.empty() || !EndsWithNoCase(argv[0], ".exe");
  CommandLine line = ReadFolioreadLine(argv);
  std::optional<std::string> mapName;  // the last --map decides
  for (std::string_view option : line.options) {
    if (option.starts_with(kMapOption)) mapName = std::string(option.substr(kMapOption.size()));
  }
  const std::vector<std::string>& args = line.args;
  if (line.unknown) errors.Write(UnrecognizedOption("folioread", *line.unknown));
  if (!line.unknown && line.request == Request::kVersion) {
    console.Write(VersionLine("folioread"));
    return kStatusOk;
  }
  const bool listingToStandardOutput = OutputIsStandardOutput(line);
  QuietConsole quietConsole(listingToStandardOutput ? errors : console);
  Console& say = line.quiet ? static_cast<Console&>(quietConsole) : listingToStandardOutput ? errors : console;
  auto finish = [&](int status) {
    if (showClosingHint && !line.quiet) say.Write(kClosingHint);
    return status;
  };

  if (!line.quiet) {
    say.Write(VersionLine("folioread"));
    say.Write(kBannerRest);
  }
  if (line.unknown || line.request == Request::kHelp) {
    say.Write(kUsage);
    return finish(line.unknown ? kStatusUsageError : kStatusOk);
  }

  std::string inputName;
  std::string outputName;
  if (args.empty()) {
    inputName = say.Ask(kInputPrompt);
    outputName = say.Ask(kOutputPrompt);
  } else {
    if (AsksForUsage(args[0])) {
      say.Write(kUsage);
      return finish(kStatusOk);
    }
    inputName = WithoutPdbEnding(args[0]);
    outputName = args.size() >= 2 ? args[1] : say.Ask(kOutputPrompt);
  }
  inputName = WithPdbEnding(std::move(inputName), kPdbEnding);

  // The listing goes to a temporary file beside the output and replaces the
  // output only after a finished walk; on every other path it is removed.
  // Said when the output's directory refuses the temporary file, and when
  // the finished listing cannot be written or renamed onto the output.
  auto cannotCreate = [&] {
    say.Write("Error: Can't create file " + outputName + "\n");
    return finish(kStatusFailed);
  };
  PendingFile output;
  if (listingToStandardOutput) {
    IgnoreBrokenPipe();  // a reader that leaves early makes a write error, not a killed run
    output.OpenDescriptor(kStandardOutputDescriptor);  // if it cannot be, the listing's write fails below
  } else if (!output.Open(outputName)) {
    return cannotCreate();
  }
  // foliobuild writes a lower-case ".pdb"; on a file system that tells the
  // cases apart, the resolved name "Doc.PDB" would never find "Doc.pdb".
  std::string readName = inputName;
  InputFile input = ReadInputFile(readName);
  if (input.outcome == ReadOutcome::kUnreadable) {
    readName = inputName.substr(0, inputName.size() - kPdbEnding.size()) + std::string(kPdbWrittenEnding);
    input = ReadInputFile(readName);
  }
  if (input.outcome == ReadOutcome::kTooLarge) {
    say.Write("Error: Can't read file " + readName + ": it is larger than " + std::string(kMaxInputSizeText) + "\n");
    return finish(kStatusFailed);
  }
  if (input.outcome != ReadOutcome::kRead) {
    say.Write("Error: Can't read file " + inputName + "\n");
    return finish(kStatusFailed);
  }
  if (output.Replaces(input.identity)) {
    say.Write("Error: Can't create file " + outputName + ": it is the input file\n");
    return finish(kStatusFailed);
  }
  const Bytes& file = input.bytes;
  const DatabaseHeader header = ReadDatabaseHeader(file);
  if (header.creatorCode != kCreatorCode) {
    say.Write("Error: file is not a valid Vornel Database.\n");
    return finish(kStatusFailed);
  }

  const std::string name = DatabaseName(file);
  std::string listing =
      "#\n# Vornel folio source file for '" + OnOneLine(name) + "'\n# This file generated using folioread.\n#\n\n";
  if (!line.quiet) say.Write("Found database '" + name + "', " + std::to_string(header.recordCount) + " records\n");

  MapNames map;
  if (mapName) {
    map = NamesFromMapFile(*mapName, file, header.recordCount, "folioread");
    if (map.warning) errors.Write(*map.warning);
  }
  auto sink = [&output](std::string_view chunk) { output.Write(chunk); };
  const ProgressLines progress = line.quiet ? ProgressLines::kLeftOut : ProgressLines::kWritten;
  if (WalkRecords(file, header.recordCount, listing, say, sink, progress, map.names) == WalkResult::kRefused)
    return kStatusRefused;

  if (!output.Commit(listing)) {
    if (!listingToStandardOutput) return cannotCreate();
    finish(kStatusFailed);
    errors.Write(kWriteError);
    return kStatusFailed;
  }
  return finish(kStatusOk);
}

}  // namespace folio
