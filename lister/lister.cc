// Start-up of folioread: banner, names, opening and validating the database, and the end of every run.
#include "lister/lister.h"

#include <cstdio>
#include <optional>
#include <string_view>

#include "container/pdb_container.h"
#include "container/pending_file.h"
#include "container/read_file.h"
#include "folio/keywords.h"
#include "lister/walk_records.h"

namespace folio {

namespace {

constexpr std::string_view kVersionLine = "folioread v4.00\n";
constexpr std::string_view kBannerRest =
    "   Quillet disassembly utility\n"
    "   accompanying Vornel for the 3Com Palm Computing Platform.\n\n";
constexpr std::string_view kUsage = "   Usage: folioread <input .pdb file> <output text file>\n";
constexpr std::string_view kClosingHint = "Done.  Choose 'Quit' from the 'File' menu to exit.\n";
constexpr std::string_view kInputPrompt = "Enter Name of Source database file (e.g. DataRef.PDB) -> ";
constexpr std::string_view kOutputPrompt = "Enter Name text file to create (e.g. DataRef.TXT) -> ";
constexpr std::string_view kPdbEnding = ".PDB";
constexpr std::uint32_t kCreatorCode = FourCC("Vrnl");

constexpr int kStatusOk = 0;
constexpr int kStatusFailed = 1;
constexpr int kStatusRefused = 255;

bool IsUsageRequest(const std::string& argument) {
  return (!argument.empty() && argument[0] == '?') || (argument.size() >= 2 && argument[1] == '?') ||
         argument == "--help";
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

int RunFolioread(const std::vector<std::string>& argv, Console& console) {
  const bool showClosingHint = argv.empty() || !EndsWithNoCase(argv[0], ".exe");
  auto finish = [&](int status) {
    if (showClosingHint) console.Write(kClosingHint);
    return status;
  };
  const std::vector<std::string> args(argv.empty() ? argv.end() : argv.begin() + 1, argv.end());

  if (!args.empty() && args[0] == "--version") {
    console.Write(kVersionLine);
    return kStatusOk;
  }
  console.Write(kVersionLine);
  console.Write(kBannerRest);

  std::string inputName;
  std::string outputName;
  if (args.empty()) {
    inputName = console.Ask(kInputPrompt);
    outputName = console.Ask(kOutputPrompt);
  } else {
    if (IsUsageRequest(args[0])) {
      console.Write(kUsage);
      return finish(kStatusOk);
    }
    inputName = args[0];
    if (EndsWithNoCase(inputName, kPdbEnding)) inputName.resize(inputName.size() - kPdbEnding.size());
    outputName = args.size() >= 2 ? args[1] : console.Ask(kOutputPrompt);
  }
  inputName = ResolveInputName(inputName);

  // The listing goes to a temporary file beside the output and replaces the
  // output only after a finished walk; on every other path it is removed.
  // Said when the output's directory refuses the temporary file, and when
  // the finished listing cannot be written or renamed onto the output.
  auto cannotCreate = [&] {
    console.Write("Error: Can't create file " + outputName + "\n");
    return finish(kStatusFailed);
  };
  PendingFile output;
  if (!output.Open(outputName)) return cannotCreate();
  // foliobuild writes a lower-case ".pdb"; on a file system that tells the
  // cases apart, the resolved name "Doc.PDB" would never find "Doc.pdb".
  std::optional<Bytes> file = ReadWholeFile(inputName);
  if (!file) file = ReadWholeFile(inputName.substr(0, inputName.size() - kPdbEnding.size()) + ".pdb");
  if (!file) {
    console.Write("Error: Can't read file " + inputName + "\n");
    return finish(kStatusFailed);
  }
  const DatabaseHeader header = ReadDatabaseHeader(*file);
  if (header.creatorCode != kCreatorCode) {
    console.Write("Error: file is not a valid Vornel Database.\n");
    return finish(kStatusFailed);
  }

  const std::string name = DatabaseName(*file);
  std::string listing = "#\n# Vornel folio source file for '" + OnOneLine(name) +
                        "'\n# This file generated using folioread.\n#\n\n";
  console.Write("Found database '" + name + "', " + std::to_string(header.recordCount) + " records\n");

  auto sink = [&output](std::string_view chunk) { output.Write(chunk); };
  if (WalkRecords(*file, header.recordCount, listing, console, sink) == WalkResult::kRefused) return kStatusRefused;

  if (!output.Commit(listing)) return cannotCreate();
  return finish(kStatusOk);
}

}  // namespace folio
