// The start-up of foliobuild: switches and options, banner, usage, prompts and source directives.
#include "compiler/startup.h"

#include <cstdint>

#include "compiler/compile_folio.h"
#include "compiler/diagnostics.h"
#include "compiler/options.h"
#include "compiler/source_reader.h"
#include "compiler/symbol_map_output.h"
#include "container/read_file.h"
#include "folio/case_fold.h"
#include "folio/command_line.h"
#include "folio/version.h"

namespace folio {

namespace {

constexpr const char* kBanner =
    "   Folio creation utility\n"
    "   accompanying Vornel for the 3Com Palm Computing Platform.\n\n";
constexpr const char* kUsage =
    "   Usage: foliobuild <input text file> <output .pdb file> [<pilot database name> [<input image .pdb "
    "file>]] [/v<version>]\n"
    "          foliobuild [<input text file>]   (the rest from its directives or prompts)\n"
    "          foliobuild --output=<output .pdb file> [<input text file>]   (name and images from its "
    "directives)\n"
    "   An input text file named - is read from standard input.\n"
    "   Switches, anywhere; a quiet switch counts as a position unless it is the last argument:\n"
    "      -q, /q                    quiet: no banner, version message or progress lines\n"
    "      -v<version>, /v<version>  the format version of every record (default 6)\n"
    "   Options, anywhere, never a position:\n"
    "      --output=<file>           the output, in place of OUTFILE (no prompt but the source's)\n"
    "      --quiet                   as -q\n"
    "      --strict                  exit status 2 when any warning or error was printed\n"
    "      --diagnostics=gnu         each warning and error once, on standard error, as\n"
    "                                <source>:<line>: warning: <text>  (or error:)\n"
    "      --diagnostics=legacy      warnings and errors among the other lines (the default)\n"
    "      --check                   also warnings, on standard error in the GNU style, for what was\n"
    "                                likely not meant: an inline @word or #word that names no ID, a box\n"
    "                                off the screen or over another object's, an unused text resource\n"
    "      --map[=<file>]            also a symbol map of the database (default: the output's name\n"
    "                                with .map for its extension)\n"
    "      --help                    this text (also ?, -? or -h as the first argument)\n"
    "      --version                 the version line alone\n";

constexpr int kStatusWritten = 0;
constexpr int kStatusNotWritten = 1;
constexpr int kStatusFlagged = 2;     // --strict: a warning or error was printed
// The same number as kStatusFlagged, so status 2 alone does not tell the two cases apart.
constexpr int kStatusUsageError = 2;  // an unknown long option

constexpr const char* kSourcePrompt = "Enter Name of Source text file (e.g. DataRef.TXT) -> ";
constexpr const char* kOutputPrompt = "Enter Name .PDB file to create (e.g. DataRef.PDB) -> ";
constexpr const char* kNamePrompt = "\nEnter Database name appearing on Pilot (up to 30 chars)-> ";
constexpr const char* kImagePrompt = "\nEnter Name of Drawmere .PDB file to import (optional)-> ";

// A switch is known by its first two characters: "-" or "/", then the letter.
bool IsSwitch(const std::string& arg, char letter) {
  // Only two characters are compared, so "-version" passes as a v switch too; ReadDecimal then
  // finds no digits in "ersion" and the version stays as it was.
  return arg.size() >= 2 && (arg[0] == '-' || arg[0] == '/') && arg[1] == letter;
}

// "?" or "-h" asks for the usage text.
bool IsUsageRequest(const std::string& arg) {
  return AsksForUsage(arg) || (arg.size() >= 2 && arg[0] == '-' && arg[1] == 'h');
}

// foliobuild's long options besides --help, --version and --quiet.
constexpr std::string_view kStrictOption = "--strict";
constexpr std::string_view kGnuDiagnosticsOption = "--diagnostics=gnu";
constexpr std::string_view kLegacyDiagnosticsOption = "--diagnostics=legacy";
constexpr std::string_view kOutputOption = "--output=";  // the output's name follows
constexpr std::string_view kMapOption = "--map";
constexpr std::string_view kMapNamedOption = "--map=";  // the map's name follows
constexpr std::string_view kCheckOption = "--check";
constexpr std::string_view kOwnOptions[] = {
    kStrictOption,   kGnuDiagnosticsOption, kLegacyDiagnosticsOption, kOutputOption, kMapOption,
    kMapNamedOption, kCheckOption};

// The source named on the command line as this is read from standard input;
// messages in the GNU style name it as the second.
constexpr std::string_view kStandardInput = "-";
constexpr std::string_view kStandardInputShown = "<stdin>";

// The source named "-": all that standard input holds, read to its end
// (or one byte past the bound on an input's size).
InputFile StandardInputSource(Console& console) {
  InputFile input;
  std::optional<Bytes> rest = console.ReadRest();
  if (!rest) return input;  // unreadable
  input.outcome = rest->size() > kMaxInputSize ? ReadOutcome::kTooLarge : ReadOutcome::kRead;
  if (input.outcome == ReadOutcome::kRead) input.bytes = std::move(*rest);
  return input;
}

// Keeps a switch in third or fourth place, such as "/v7", from being taken as the database name or
// the image path.
bool StartsAsSwitch(const std::string& arg) { return !arg.empty() && (arg[0] == '/' || arg[0] == '-'); }

// A decimal integer with optional sign, read as far as it goes; it wraps
// modulo 2^32 rather than overflow. Leading blanks are skipped.
std::int32_t ReadDecimal(std::string_view text, bool& any) {
  // Reading stops at the first byte that is no digit: "12ab" gives 12, and "ab" gives 0 with any
  // false.
  std::size_t i = 0;
  while (i < text.size() && IsWordBlank(text[i])) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  // Unsigned, because signed overflow would be undefined: 4294967297 wraps to 1.
  std::uint32_t value = 0;
  any = false;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    value = value * 10u + static_cast<std::uint32_t>(text[i] - '0');
    any = true;
  }
  if (negative) value = 0u - value;
  return static_cast<std::int32_t>(value);
}

}  // namespace

// Takes OUTFILE, OUTNAME and PNTFILE from the source; a later one of a kind
// replaces an earlier one. A value that begins with a double quote is the
// text between the line's first and second double quotes.
void ScanDirectives(std::string_view source, CompileSettings& settings) {
  SourceReader reader{source};
  std::string line;
  while (ReadSourceLine(reader, line)) {
    std::string_view word = FirstWord(line);
    std::string* target = nullptr;
    if (KeywordEquals(word, "OUTFILE")) target = &settings.outputPath;
    if (KeywordEquals(word, "OUTNAME")) target = &settings.databaseName;
    if (KeywordEquals(word, "PNTFILE")) target = &settings.imagePath;
    if (!target) continue;
    // A view into line, which the next read overwrites, so the setting gets its own copy. A
    // directive without a value stores an empty string, and RunFoliobuild then treats it as not
    // given.
    std::string_view value = SecondWord(line);
    // For OUTNAME "My Book" the second word is only "My with its quote, so the text is taken from
    // the line again. Without a closing quote the second word stays as it is, quote included.
    if (!value.empty() && value[0] == '"') {
      std::size_t open = line.find('"');
      std::size_t close = line.find('"', open + 1);
      if (close != std::string::npos) value = std::string_view(line).substr(open + 1, close - open - 1);
    }
    *target = std::string(value);
  }
}

int RunFoliobuild(const std::vector<std::string>& arguments, Console& console, Console& errors) {
  CommandLine line = ReadCommandLine(arguments, kOwnOptions);
  bool strict = false;
  bool gnuStyle = false;                    // the last of the two options decides
  std::optional<std::string> outputOption;  // the last --output decides
  std::optional<std::string> mapOption;     // the last --map decides; empty: the default name
  bool check = false;
  for (std::string_view option : line.options) {
    if (option == kMapOption) mapOption = std::string();
    if (option == kCheckOption) check = true;
    if (option.starts_with(kMapNamedOption)) mapOption = std::string(option.substr(kMapNamedOption.size()));
    if (option == kStrictOption) strict = true;
    if (option == kGnuDiagnosticsOption) gnuStyle = true;
    if (option == kLegacyDiagnosticsOption) gnuStyle = false;
    if (option.starts_with(kOutputOption)) outputOption = std::string(option.substr(kOutputOption.size()));
  }
  if (line.unknown) errors.Write(UnrecognizedOption("foliobuild", *line.unknown));
  if (!line.unknown && line.request == Request::kVersion) {
    console.Write(VersionLine("foliobuild"));
    return kStatusWritten;
  }
  TakeQuietSwitches(line, "-/");
  RunOptions options;
  options.quietMode = line.quiet;
  const std::vector<std::string>& args = line.args;
  const std::size_t count = args.size();
  // --output names what the second argument would: both cannot.
  const bool twoOutputs = outputOption && count >= 2 && line.request == Request::kNone && !IsUsageRequest(args[0]);
  if (twoOutputs && !line.unknown) {
    errors.Write("foliobuild: both --output and the argument '" + args[1] + "' name the output\n");
  }

  if (!options.quietMode) {
    console.Write(VersionLine("foliobuild"));
    console.Write(kBanner);
  }
  if (line.unknown || twoOutputs || line.request != Request::kNone || (count >= 1 && IsUsageRequest(args[0]))) {
    console.Write(kUsage);
    console.Write("\n");
    return line.unknown || twoOutputs ? kStatusUsageError : kStatusWritten;
  }

  // ".pdb" alone would be a hidden file whose name says nothing.
  auto noOutputName = [&] {
    console.Write("Error: No output file name.\n");
    console.Write("\n");
    return kStatusNotWritten;
  };
  CompileSettings settings;
  const bool fromStandardInput = count >= 1 && args[0] == kStandardInput;
  // The source is read here, once, before any prompt that follows it.
  auto readSource = [&] {
    settings.source = fromStandardInput ? StandardInputSource(console) : ReadInputFile(settings.sourcePath);
    return settings.source->outcome == ReadOutcome::kRead;
  };
  if (count >= 2) {
    settings.sourcePath = args[0];
    settings.outputPath = WithoutPdbEnding(args[1]);
    if (settings.outputPath.empty()) return noOutputName();
    readSource();
    settings.databaseName = count >= 3 && !StartsAsSwitch(args[2]) ? args[2] : args[1];
    if (count >= 4 && !StartsAsSwitch(args[3])) settings.imagePath = args[3];
  } else {
    settings.sourcePath = count == 1 ? args[0] : console.Ask(kSourcePrompt);
    if (readSource()) ScanDirectives(AsText(settings.source->bytes), settings);
    if (outputOption) {
      // The output is named on the command line, so nothing more is asked:
      // the database is named as the output was, unless the source names it.
      settings.outputPath = *outputOption;
      if (settings.databaseName.empty()) settings.databaseName = *outputOption;
    } else if (settings.outputPath.empty()) {
      settings.outputPath = console.Ask(kOutputPrompt);
    }
    if (settings.outputPath.empty()) return noOutputName();
    if (settings.databaseName.empty()) settings.databaseName = console.Ask(kNamePrompt);
    if (settings.imagePath.empty() && count == 0 && !outputOption) settings.imagePath = console.Ask(kImagePrompt);
  }
  if (settings.databaseName.size() > kMaxDatabaseName) settings.databaseName.resize(kMaxDatabaseName);

  for (std::size_t i = 0; i < count; ++i) {
    if (!IsSwitch(args[i], 'v')) continue;
    bool any = false;
    std::int32_t number = ReadDecimal(std::string_view(args[i]).substr(2), any);
    if (number == 0) continue;
    options.formatVersion = static_cast<std::uint8_t>(static_cast<std::uint32_t>(number) & 0xFF);
    if (!options.quietMode) console.Print("Setting format version number to %d.\n", number);
  }

  settings.outputPath = WithPdbEnding(std::move(settings.outputPath), kPdbWrittenEnding);

  // The messages are printed as they come, or gathered for standard error;
  // either way they are counted for --strict.
  LegacyPrinter legacy(console);
  const std::string sourceShown = fromStandardInput ? std::string(kStandardInputShown) : settings.sourcePath;
  GnuPrinter gnu(sourceShown, console, errors);
  DiagnosticCount counted(gnuStyle ? static_cast<DiagnosticSink&>(gnu) : legacy);
  SymbolsWanted symbols;
  const bool wantsSymbols = mapOption || check;
  bool written = CompileFolio(settings, options, console, counted, wantsSymbols ? &symbols : nullptr);
  // The checks' warnings are always in the GNU style, on the error console.
  GnuPrinter checkPrinter(sourceShown, console, errors);
  DiagnosticCount checked(gnuStyle ? static_cast<DiagnosticSink&>(gnu) : checkPrinter);
  if (written && wantsSymbols) {
    const MapSource from{symbols.table, symbols.source, sourceShown, settings.databaseName};
    if (std::optional<Bytes> database = ReadWholeFile(settings.outputPath)) {
      if (check) {
        for (Diagnostic& warning : CheckWarnings(*database, from)) checked.Report(std::move(warning));
      }
      if (mapOption) {
        const std::string mapPath = mapOption->empty() ? DefaultMapName(settings.outputPath) : *mapOption;
        written = WriteSymbolMapFile(mapPath, *database, from, counted);
      }
    } else {
      counted.Report(FileError(Joined({"Can't read database ", settings.outputPath, "."})));
      written = false;
    }
  }
  if (gnuStyle) gnu.Finish();
  checkPrinter.Finish();
  console.Write("\n");
  if (!written) return kStatusNotWritten;
  return strict && counted.Count() + checked.Count() > 0 ? kStatusFlagged : kStatusWritten;
}

}  // namespace folio
