// Prints the libFuzzer dictionary of a fuzz target's input kind: "source" or "database".
#include <cstdint>
#include <cstdio>
#include <set>
#include <string>
#include <string_view>

#include "compiler/compile_folio.h"
#include "compiler/text_store.h"
#include "folio/object_record.h"
#include "folio/pair_codec.h"
#include "folio/vocabulary.h"

namespace {

// One dictionary entry: printable bytes as they are, the rest as \xNN.
std::string Entry(std::string_view token) {
  std::string line = "\"";
  for (unsigned char c : token) {
    if (c >= 32 && c < 127 && c != '"' && c != '\\') {
      line += static_cast<char>(c);
    } else {
      char escape[5];
      std::snprintf(escape, sizeof escape, "\\x%02X", c);
      line += escape;
    }
  }
  return line + "\"\n";
}

std::string BigEndian(std::uint32_t value, int bytes) {
  std::string out;
  for (int shift = 8 * (bytes - 1); shift >= 0; shift -= 8) out += static_cast<char>(value >> shift & 0xFF);
  return out;
}

std::set<std::string> SourceTokens() {
  std::set<std::string> tokens;
  for (std::string_view word : folio::KindNames) tokens.insert(std::string(word));
  for (std::string_view word : folio::FieldNames) tokens.insert(std::string(word));
  for (std::string_view word : folio::StyleNames) tokens.insert(std::string(word));
  for (std::string_view word : folio::ScrollButtonNames) tokens.insert(std::string(word));
  for (std::string_view word : folio::SelectButtonNames) tokens.insert(std::string(word));
  for (const char* directive : {"OUTFILE", "OUTNAME", "PNTFILE"}) tokens.insert(directive);
  // References, quotes and escapes, comments, operators and the operands
  // of the object before, line ends and Ctrl-Z, and a listing's labels.
  for (const char* mark : {"@", "#",  "!@",    "\"",     "\\", "/",  ";",    "+",    "-",      "*",       "%",      "(",
                           ")", "0-", "prevx", "prevbh", "\r", "\n", "\r\n", "\x1a", "ln0001", "@ln0002", "#ln0002"}) {
    tokens.insert(mark);
  }
  for (std::size_t number : {folio::kQuotedPieceLimit, folio::kTextStoreSize, folio::kMaxIdsPerList, folio::kMaxRecords,
                             std::size_t{32767}, std::size_t{9999}}) {
    tokens.insert(std::to_string(number));
  }
  return tokens;
}

std::set<std::string> DatabaseTokens() {
  // The section tags, taken from the records the compiler writes: a
  // compressed label gives CTAB and CREC, a text resource TRES, TOFF and
  // TDAT, and the plain label IHDR.
  folio::StringConsole console;
  const folio::Database database =
      folio::CompileSource(
          "TRES t\n TEXT \"t\"\nLABEL a\n X 1\n Y 1\n TEXT \"a\"\n COMPRESS\nLABEL b\n X 1\n Y 1\n TEXT \"b\"\n",
          {"d.txt", "d.pdb", "D", ""}, folio::RunOptions{.quietMode = true}, console)
          .database;
  std::set<std::string> tokens;
  for (std::size_t i = 0; i < database.RecordCount(); ++i) {
    const std::string record(folio::AsText(database.Record(i)));
    tokens.insert(record.substr(0, 4));
    for (const char* section : {"TOFF", "TDAT"}) {
      if (record.find(section) != std::string::npos) tokens.insert(section);
    }
  }
  const folio::Bytes head = database.HeaderAndRecordList();
  tokens.insert(std::string(folio::AsText(head).substr(60, 8)));  // type and creator codes
  tokens.insert(std::string(folio::AsText(head).substr(60, 4)));
  tokens.insert(std::string(folio::AsText(head).substr(64, 4)));
  for (std::uint32_t number : {0u, 1u, 2u, 0x7Fu, 0x80u, 0xFFu, 0x7FFFu, 0x8000u, 0xFFFEu, 0xFFFFu}) {
    tokens.insert(BigEndian(number, 2));
  }
  for (std::uint32_t number :
       {0u, 0x7FFFFFFFu, 0x80000000u, 0xFFFFFFFFu, static_cast<std::uint32_t>(folio::kEmptyDatabaseSize),
        static_cast<std::uint32_t>(folio::kEmptyDatabaseSize + folio::kRecordEntrySize), folio::kIhdrBaseLength}) {
    tokens.insert(BigEndian(number, 4));
  }
  for (int number : {folio::kKindCount - 1, folio::kKindCount, int{folio::kKindPassword}, folio::kMaxTabs,
                     folio::kMaxTabs + 1, folio::kMaxLinks}) {
    tokens.insert(BigEndian(static_cast<std::uint32_t>(number), 2));
  }
  tokens.insert(BigEndian(folio::kEscapeByte, 1));
  return tokens;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string_view kind = argc == 2 ? argv[1] : "";
  if (kind != "source" && kind != "database") {
    std::fputs("usage: make_dictionary source|database\n", stderr);
    return 2;
  }
  for (const std::string& token : kind == "source" ? SourceTokens() : DatabaseTokens()) {
    std::fputs(Entry(token).c_str(), stdout);
  }
  return 0;
}
