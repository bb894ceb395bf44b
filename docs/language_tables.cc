// Writes the vocabulary tables of docs/language.md from folio/vocabulary.h, or checks that they are current.
//
//   language_tables FILE           exits 1 when a generated table of FILE differs
//   language_tables --update FILE  rewrites the generated tables of FILE in place
//
// A generated table stands between the lines "<!-- BEGIN GENERATED NAME -->"
// and "<!-- END GENERATED NAME -->"; everything else in the file is left alone.
#include <array>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "folio/vocabulary.h"

namespace {

using folio::kFieldCount;
using folio::kKindCount;
using folio::kStyleCount;

// The form of each field's value, in FieldId order, with the section of the reference that explains it.
constexpr std::array<std::string_view, kFieldCount> kValueForms = {
    "[expression](#expressions)",
    "[expression](#expressions)",
    "[expression](#expressions)",
    "[expression](#expressions)",
    "[expression](#expressions)",
    "[expression](#expressions)",
    "[expression](#expressions)",
    "[expression](#expressions)",
    "[expression](#expressions)",
    "[expression](#expressions)",
    "[expression](#expressions), 0 to 255",
    "[expression](#expressions)",
    "[expression](#expressions)",
    "[list of up to 64 numbers](#tabs)",
    "[up to 8 style words](#styles)",
    "[up to 8 IDs](#links)",
    "[caption](#captions)",
    "[text body](#text-bodies)",
    "[expression](#expressions)",
    "[text body](#text-bodies)",
    "[passkey](#passkeys)",
    "[text body](#text-bodies)",
    "[expression](#expressions)",
    "[expression](#expressions)",
    "[expression](#expressions), 0 to 255",
    "[expression](#expressions), 0 to 63",
    "[expression](#expressions), 0 to 63",
    "[list of up to 64 page numbers](#pages)",
    "none: the keyword alone",
};

// An empty list gives "none", so a table cell built from it is not left blank. Names come out
// bare, in the order given; Code adds the backticks where a keyword needs them.
std::string JoinNames(const std::vector<std::string_view>& names) {
  if (names.empty()) return "none";
  std::string out;
  for (std::string_view name : names) {
    if (!out.empty()) out += ", ";
    out += name;
  }
  return out;
}

// Keywords hold "$", which a Markdown table shows as it is; "|" never occurs in them.
std::string Code(std::string_view keyword) {
  std::string out(1, '`');
  out.append(keyword);
  out.push_back('`');
  return out;
}

// One pass serves both field rows of a kind. The result is in FieldId order, and a required field
// is kept out of the optional list, so no field shows up in both.
std::vector<std::string_view> Fields(int kind, bool required) {
  std::vector<std::string_view> names;
  for (int f = 0; f < kFieldCount; ++f) {
    const bool isRequired = folio::FieldRequired(kind, f);
    // The conditional binds looser than &&, so this reads as: required ? isRequired : (supported
    // && !isRequired).
    if (required ? isRequired : folio::FieldSupported(kind, f) && !isRequired) names.push_back(folio::FieldNames[f]);
  }
  return names;
}

std::vector<std::string_view> Styles(int kind) {
  std::vector<std::string_view> names;
  for (int b = 0; b < kStyleCount; ++b) {
    if (folio::StyleSupported(kind, b)) names.push_back(folio::StyleNames[b]);
  }
  return names;
}

// Every group other than kTextResources gets the second wording, so a new EmitGroup value would be
// described as an IHDR object until it has a case here.
std::string_view StoredAs(int kind) {
  return folio::EmitGroupOf(kind) == folio::EmitGroup::kTextResources
             ? "a text resource: a TRES record, written before every other object"
             : "an object: an IHDR record, in source order after the text resources";
}

std::string_view References(int kind) { return folio::ScansInlineReferences(kind) ? "resolved" : "kept as written"; }

// The rows of one kind's table; kinds with equal rows share one table.
std::string KindRows(int kind) {
  // The rows leave out the kind's own name and number because KindTables compares these strings to
  // find kinds that can share a table. Anything unique to a kind, put here, would split every
  // shared table.
  std::string out;
  out += "| Required fields | " + JoinNames(Fields(kind, true)) + " |\n";
  out += "| Optional fields | " + JoinNames(Fields(kind, false)) + " |\n";
  out += "| Style tags | " + JoinNames(Styles(kind)) + " |\n";
  out += "| Inline references in its texts | " + std::string(References(kind)) + " |\n";
  out += "| folioread lists its texts as | " + std::string(folio::FieldNames[folio::TextLabelField(kind)]) + " |\n";
  out += "| Stored as | " + std::string(StoredAs(kind)) + " |\n";
  return out;
}

std::string KindSummary() {
  std::string out = "| Kind | Keyword | Required fields | Texts listed as | Inline references |\n";
  out += "|---:|---|---|---|---|\n";
  for (int k = 0; k < kKindCount; ++k) {
    out += "| " + std::to_string(k) + " | " + Code(folio::KindNames[k]) + " | " + JoinNames(Fields(k, true)) + " | " +
           std::string(folio::FieldNames[folio::TextLabelField(k)]) + " | " + std::string(References(k)) + " |\n";
  }
  return out;
}

std::string KindTables() {
  std::string out;
  for (int k = 0; k < kKindCount;) {
    const std::string rows = KindRows(k);
    int end = k + 1;
    while (end < kKindCount && KindRows(end) == rows) ++end;
    std::string heading;
    for (int i = k; i < end; ++i) {
      if (i != k) heading += ", ";
      heading += Code(folio::KindNames[i]);
    }
    if (k != 0) out += "\n";
    out.append("### ").append(heading).append("\n\n| Property | Value |\n|---|---|\n").append(rows);
    k = end;
  }
  return out;
}

// The same facts as Fields, turned round: for each field, the kinds that take it. Required is
// tested first, so a kind lands in one column at most.
std::string FieldTable() {
  std::string out = "| FieldId | Keyword | Value | Required in | Optional in |\n|---:|---|---|---|---|\n";
  for (int f = 0; f < kFieldCount; ++f) {
    std::vector<std::string_view> required, optional;
    for (int k = 0; k < kKindCount; ++k) {
      if (folio::FieldRequired(k, f)) {
        required.push_back(folio::KindNames[k]);
      } else if (folio::FieldSupported(k, f)) {
        optional.push_back(folio::KindNames[k]);
      }
    }
    // kValueForms is indexed by FieldId, so a field inserted in the vocabulary needs its form
    // inserted at the same place, or the later rows get their neighbour's form.
    out += "| " + std::to_string(f) + " | " + Code(folio::FieldNames[f]) + " | " + std::string(kValueForms[f]) + " | " +
           JoinNames(required) + " | " + JoinNames(optional) + " |\n";
  }
  return out;
}

std::string StyleTable() {
  std::string out = "| Bit | Tag | Kinds that support it |\n|---:|---|---|\n";
  for (int b = 0; b < kStyleCount; ++b) {
    std::vector<std::string_view> kinds;
    for (int k = 0; k < kKindCount; ++k) {
      if (folio::StyleSupported(k, b)) kinds.push_back(folio::KindNames[k]);
    }
    out += "| " + std::to_string(b) + " | " + Code(folio::StyleNames[b]) + " | " + JoinNames(kinds) + " |\n";
  }
  return out;
}

// Bit b stands for StyleNames[b]: a value of 5 gives names 0 and 2, and 0 gives "none". Bits from
// kStyleCount up are ignored.
std::string BitNames(std::uint32_t bits) {
  std::vector<std::string_view> names;
  for (int b = 0; b < kStyleCount; ++b) {
    if (bits >> b & 1u) names.push_back(folio::StyleNames[b]);
  }
  return JoinNames(names);
}

std::string ButtonTable() {
  std::string out = "| Word | Button number | Tags it sets |\n|---|---:|---|\n";
  // The parameter is auto so that the two word lists may differ in type and length. Numbers start
  // from 1 again for each list.
  auto rows = [&out](const auto& names) {
    for (std::size_t j = 0; j < names.size(); ++j) {
      out += "| " + Code(names[j]) + " | " + std::to_string(j + 1) + " | " + BitNames(folio::StyleWordBits(names[j])) +
             " |\n";
    }
  };
  rows(folio::ScrollButtonNames);
  rows(folio::SelectButtonNames);
  return out;
}

// An empty result means the name is unknown, and Regenerate turns it into an error. A table added
// here is demanded of FILE only once the list in main names it too.
std::string Generated(std::string_view name) {
  if (name == "kind-summary") return KindSummary();
  if (name == "kinds") return KindTables();
  if (name == "fields") return FieldTable();
  if (name == "styles") return StyleTable();
  if (name == "buttons") return ButtonTable();
  return {};
}

// The spaces at the inner ends belong to the marks, so what lies between kBegin and kClose is
// exactly the name.
constexpr std::string_view kBegin = "<!-- BEGIN GENERATED ";
constexpr std::string_view kEnd = "<!-- END GENERATED ";
constexpr std::string_view kClose = " -->";

// The file with every generated region replaced; names lists the regions found.
bool Regenerate(const std::string& text, std::string& out, std::vector<std::string>& names, std::string& problem) {
  std::istringstream in(text);
  std::string line;
  std::string current;  // the region being skipped, or empty
  while (std::getline(in, line)) {
    if (current.empty()) {
      // getline drops the newline and this puts one back, so a last line without one gains it and
      // the file then counts as different.
      out += line + "\n";
      // With position 0, rfind tests only the start of the line. An indented mark is therefore
      // ordinary text, and so is an end line outside a region.
      if (line.rfind(kBegin, 0) != 0) continue;
      // The length test stops the two marks from sharing a space: "<!-- BEGIN GENERATED -->" has
      // 24 characters, fewer than 21 + 4, and without the test the name's length below would wrap
      // round.
      if (line.size() < kBegin.size() + kClose.size() || line.substr(line.size() - kClose.size()) != kClose) {
        problem = "malformed line: " + line;
        return false;
      }
      // For "<!-- BEGIN GENERATED kinds -->" the length is 30 - 21 - 4 = 5, which gives "kinds".
      current = line.substr(kBegin.size(), line.size() - kBegin.size() - kClose.size());
      std::string table = Generated(current);
      // This also refuses an empty name, which must not stay in current, where empty means outside
      // a region.
      if (table.empty()) {
        problem = "no table is called " + current;
        return false;
      }
      names.push_back(current);
      out += "\n" + table + "\n";
    } else if (line == std::string(kEnd) + current + std::string(kClose)) {
      // Only the end line with the same name closes the region. Every other line in it is dropped,
      // a begin line or another table's end line included.
      out += line + "\n";
      current.clear();
    }
  }
  // Without this check a lost end line would cut the rest of the file from out, and --update would
  // write it back that way.
  if (!current.empty()) {
    problem = "the table " + current + " has no end line";
    return false;
  }
  return true;
}

}  // namespace

// Exits 2 for wrong usage; 1 when the file cannot be read, has bad marks, lacks a table or,
// without --update, is out of date; otherwise 0.
int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  // The option counts only as the first argument; after FILE it makes two arguments and ends in
  // the usage message.
  const bool update = !args.empty() && args[0] == "--update";
  if (update) args.erase(args.begin());
  if (args.size() != 1) {
    std::fputs("usage: language_tables [--update] FILE\n", stderr);
    return 2;
  }
  const std::string& path = args[0];
  std::ifstream file(path, std::ios::binary);
  if (!file) {
    std::fprintf(stderr, "language_tables: cannot read %s\n", path.c_str());
    return 1;
  }
  // The parentheses round the first iterator keep this from being parsed as a function
  // declaration.
  const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  std::string fresh;
  std::vector<std::string> names;
  std::string problem;
  if (!Regenerate(text, fresh, names, problem)) {
    std::fprintf(stderr, "language_tables: %s: %s\n", path.c_str(), problem.c_str());
    return 1;
  }
  // A region whose marks were deleted would leave nothing to differ, so each table is asked for by
  // name. This comes before any writing: --update refreshes regions but does not add a missing
  // one.
  for (std::string_view wanted : {"kind-summary", "kinds", "fields", "styles", "buttons"}) {
    bool found = false;
    for (const std::string& name : names) found = found || name == wanted;
    if (!found) {
      std::fprintf(stderr, "language_tables: %s lacks the generated table %.*s\n", path.c_str(),
                   static_cast<int>(wanted.size()), wanted.data());
      return 1;
    }
  }
  if (update) {
    // A file that is already current is not rewritten.
    if (fresh != text) {
      std::ofstream(path, std::ios::binary | std::ios::trunc) << fresh;
      std::printf("language_tables: updated %s\n", path.c_str());
    }
    return 0;
  }
  if (fresh != text) {
    std::fprintf(stderr,
                 "language_tables: the tables of %s differ from folio/vocabulary.h; run\n"
                 "  language_tables --update %s\n",
                 path.c_str(), path.c_str());
    return 1;
  }
  return 0;
}
