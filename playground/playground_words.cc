// Writes the playground editor's keyword lists, as a JavaScript module, from folio/vocabulary.h.
//
//   playground_words OUTPUT.js
#include <cstdio>
#include <fstream>
#include <span>
#include <string>
#include <string_view>

#include "folio/vocabulary.h"

namespace {

// The directives are read by foliobuild's start-up, not by the vocabulary's tables.
constexpr std::string_view kDirectives[] = {"OUTFILE", "OUTNAME", "PNTFILE"};

void AppendList(std::string& out, std::string_view name, std::span<const std::string_view> words) {
  out.append("export const ").append(name).append(" = [");
  for (std::size_t i = 0; i < words.size(); ++i) {
    if (i > 0) out.append(", ");
    // Every keyword is plain ASCII without quotes or backslashes.
    out.append("\"").append(words[i]).append("\"");
  }
  out.append("];\n");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("usage: playground_words OUTPUT.js\n", stderr);
    return 2;
  }
  std::string out = "// Written by playground_words from folio/vocabulary.h at build time.\n";
  AppendList(out, "kinds", folio::KindNames);
  AppendList(out, "fields", folio::FieldNames);
  AppendList(out, "styles", folio::StyleNames);
  AppendList(out, "scrollButtons", folio::ScrollButtonNames);
  AppendList(out, "selectButtons", folio::SelectButtonNames);
  AppendList(out, "directives", kDirectives);
  std::ofstream file(argv[1], std::ios::binary | std::ios::trunc);
  file << out;
  if (!file.flush()) {
    std::fprintf(stderr, "playground_words: cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
