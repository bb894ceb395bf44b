// Start-up of folioread: banner, names, opening and validating the database, and the end of every run.
#include "lister/startup.h"

#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <optional>
#include <string_view>

#include "container/pdb_container.h"
#include "container/pending_file.h"
#include "container/read_file.h"
#include "folio/format.h"
#include "folio/case_fold.h"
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
    "      --quiet    as -q\n"
    "      --help     this text (also ? or -? as the first argument)\n"
    "      --version  the version line alone\n";
constexpr std::string_view kStandardOutput = "-";
constexpr std::string_view kWriteError = "folioread: write error on standard output\n";
constexpr std::string_view kClosingHint = "Done.  Choose 'Quit' from the 'File' menu to exit.\n";
constexpr std::string_view kInputPrompt = "Enter Name of Source database file (e.g. DataRef.PDB) -> ";
constexpr std::string_view kOutputPrompt = "Enter Name text file to create (e.g. DataRef.TXT) -> ";
constexpr std::string_view kPdbEnding = ".PDB";

constexpr int kStatusOk = 0;
constexpr int kStatusFailed = 1;
constexpr int kStatusRefused = 255;
constexpr int kStatusUsageError = 2;

bool IsUsageRequest(const std::string& argument) {
  return (!argument.empty() && argument[0] == '?') || (argument.size() >= 2 && argument[1] == '?');
}

// Known by its first two characters, like foliobuild's; "/q" stays a path.
bool IsQuietSwitch(const std::string& argument) {
  return argument.size() >= 2 && argument[0] == '-' && argument[1] == 'q';
}

// The command line with the options that begin with "--" taken out: they
// stand anywhere and take no position.
struct CommandLine {
  std::vector<std::string> args;
  bool quiet = false;
  bool unknown = false;
  std::string_view request;  // "--help" or "--version", whichever came first
};

CommandLine ReadCommandLine(const std::vector<std::string>& argv) {
  CommandLine line;
  for (std::size_t i = 1; i < argv.size(); ++i) {
    const std::string& arg = argv[i];
    if (arg.rfind("--", 0) != 0) {
      line.args.push_back(arg);
    } else if (arg == "--help" || arg == "--version") {
      if (line.request.empty()) line.request = arg == "--help" ? "--help" : "--version";
    } else if (arg == "--quiet") {
      line.quiet = true;
    } else {
      line.unknown = true;
    }
  }
  for (const std::string& arg : line.args) line.quiet = line.quiet || IsQuietSwitch(arg);
  if (!line.args.empty() && IsQuietSwitch(line.args.back())) line.args.pop_back();
  return line;
}

// A name that does not end in ".PDB" (in any case) gets it appended.
std::string ResolveInputName(std::string name) {
  if (!EndsWithNoCase(name, kPdbEnding)) name += kPdbEnding;
  return name;
}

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

}  // namespace

int RunFolioread(const std::vector<std::string>& argv, Console& console, Console& errors) {
  const bool showClosingHint = argv.empty() || !EndsWithNoCase(argv[0], ".exe");
  const CommandLine line = ReadCommandLine(argv);
  const std::vector<std::string>& args = line.args;
  if (!line.unknown && line.request == "--version") {
    console.Write(VersionLine("folioread"));
    return kStatusOk;
  }
  // With "-" for the output, the listing has standard output to itself.
  const bool listingToStandardOutput = !line.unknown && line.request.empty() && args.size() >= 2 &&
                                       args[1] == kStandardOutput && !IsUsageRequest(args[0]);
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
  if (line.unknown || line.request == "--help") {
    say.Write(kUsage);
    return finish(line.unknown ? kStatusUsageError : kStatusOk);
  }

  std::string inputName;
  std::string outputName;
  if (args.empty()) {
    inputName = say.Ask(kInputPrompt);
    outputName = say.Ask(kOutputPrompt);
  } else {
    if (IsUsageRequest(args[0])) {
      say.Write(kUsage);
      return finish(kStatusOk);
    }
    inputName = args[0];
    if (EndsWithNoCase(inputName, kPdbEnding)) inputName.resize(inputName.size() - kPdbEnding.size());
    outputName = args.size() >= 2 ? args[1] : say.Ask(kOutputPrompt);
  }
  inputName = ResolveInputName(inputName);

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
    (void)std::signal(SIGPIPE, SIG_IGN);  // a reader that leaves early makes a write error, not a killed run
    output.OpenDescriptor(STDOUT_FILENO);  // if it cannot be, the listing's write fails below
  } else if (!output.Open(outputName)) {
    return cannotCreate();
  }
  // foliobuild writes a lower-case ".pdb"; on a file system that tells the
  // cases apart, the resolved name "Doc.PDB" would never find "Doc.pdb".
  std::optional<Bytes> file = ReadWholeFile(inputName);
  if (!file) file = ReadWholeFile(inputName.substr(0, inputName.size() - kPdbEnding.size()) + ".pdb");
  if (!file) {
    say.Write("Error: Can't read file " + inputName + "\n");
    return finish(kStatusFailed);
  }
  const DatabaseHeader header = ReadDatabaseHeader(*file);
  if (header.creatorCode != kCreatorCode) {
    say.Write("Error: file is not a valid Vornel Database.\n");
    return finish(kStatusFailed);
  }

  const std::string name = DatabaseName(*file);
  std::string listing = "#\n# Vornel folio source file for '" + OnOneLine(name) +
                        "'\n# This file generated using folioread.\n#\n\n";
  if (!line.quiet) say.Write("Found database '" + name + "', " + std::to_string(header.recordCount) + " records\n");

  auto sink = [&output](std::string_view chunk) { output.Write(chunk); };
  if (WalkRecords(*file, header.recordCount, listing, say, sink) == WalkResult::kRefused) return kStatusRefused;

  if (!output.Commit(listing)) {
    if (!listingToStandardOutput) return cannotCreate();
    finish(kStatusFailed);
    errors.Write(kWriteError);
    return kStatusFailed;
  }
  return finish(kStatusOk);
}

}  // namespace folio
