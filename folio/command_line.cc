// The command line as every program reads it: long options anywhere, the quiet switch, usage requests and ".PDB" names.
#include "folio/command_line.h"

#include <algorithm>

#include "folio/case_fold.h"

namespace folio {

namespace {

// Sorts the words of a command line into positions, long options and flags. ReadCommandLine comes
// first and fills args; TakeQuietSwitches then works on those args, because a short switch such as
// "-q" passes the first step as an ordinary word. The usage and name helpers stand apart and look
// at one word each.
constexpr std::string_view kLongOptionStart = "--";
constexpr std::string_view kHelpOption = "--help";
constexpr std::string_view kVersionOption = "--version";
constexpr std::string_view kQuietOption = "--quiet";
constexpr char kQuietLetter = 'q';
constexpr char kUsageMark = '?';

bool IsQuietSwitch(std::string_view word, std::string_view marks) {
  return word.size() >= 2 && marks.find(word[0]) != std::string_view::npos && word[1] == kQuietLetter;
}

}  // namespace

CommandLine ReadCommandLine(std::span<const std::string> words, std::span<const std::string_view> known) {
  CommandLine line;
  for (const std::string& word : words) {
    if (!word.starts_with(kLongOptionStart)) {
      line.args.push_back(word);
    } else if (word == kHelpOption || word == kVersionOption) {
      if (line.request == Request::kNone) line.request = word == kHelpOption ? Request::kHelp : Request::kVersion;
    } else if (word == kQuietOption) {
      line.quiet = true;
    } else if (std::any_of(known.begin(), known.end(), [&word](std::string_view option) {
                 return option.ends_with('=') ? word.starts_with(option) : word == option;
               })) {
      line.options.push_back(word);
    } else if (!line.unknown) {
      line.unknown = word;
    }
  }
  return line;
}

std::string UnrecognizedOption(std::string_view program, std::string_view option) {
  std::string said(program);
  said.append(": unrecognized option '").append(option).append("'\n");
  return said;
}

void TakeQuietSwitches(CommandLine& line, std::string_view marks) {
  for (const std::string& arg : line.args) line.quiet = line.quiet || IsQuietSwitch(arg, marks);
  // One word goes at most: "-q -q" leaves a "-q" in args.
  if (!line.args.empty() && IsQuietSwitch(line.args.back(), marks)) line.args.pop_back();
}

bool AsksForUsage(std::string_view word) {
  return (!word.empty() && word[0] == kUsageMark) || (word.size() >= 2 && word[1] == kUsageMark);
}

bool OutputIsStandardOutput(const CommandLine& line) {
  return !line.unknown && line.request == Request::kNone && line.args.size() >= 2 && line.args[1] == "-" &&
         !AsksForUsage(line.args[0]);
}

std::string WithoutPdbEnding(std::string name) {
  if (EndsWithNoCase(name, kPdbEnding)) name.resize(name.size() - kPdbEnding.size());
  return name;
}

std::string WithPdbEnding(std::string name, std::string_view ending) {
  if (!EndsWithNoCase(name, kPdbEnding)) name += ending;
  return name;
}

std::string WithExtension(const std::string& path, std::string_view extension) {
  const std::size_t slash = path.rfind('/');
  const std::size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
  const std::size_t dot = path.rfind('.');
  const bool hasExtension = dot != std::string::npos && dot > nameStart;
  std::string result = hasExtension ? path.substr(0, dot) : path;
  return result.append(extension);
}

}  // namespace folio
