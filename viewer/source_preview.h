// The preview of a source: compiled in memory, its records named by the source's IDs and lines, its problems the
// compiler's and the checks'.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "container/pdb_container.h"
#include "folio/console.h"
#include "viewer/view_model.h"

namespace folio {

// Where each record of a preview comes from, by record number: its name and
// "FILE:LINE" (either empty when not known).
struct RecordOrigins {
  std::vector<std::string> names;
  std::vector<std::string> wheres;
};

struct SourcePreview {
  Bytes database;
  RecordOrigins origins;
  // Every warning and error of the compilation, once, in source order.
  std::vector<Problem> compilerProblems;
};

// The file's line number of each line the source reader gives, counting
// from 1 (a run of line ends is one to the reader, one or more to an editor).
std::vector<std::size_t> CountSourceLines(std::string_view source);

// CountSourceLines' numbers, asked for once the compile is done: a caller
// with threads counts them beside the compile.
using CountedLines = std::function<std::vector<std::size_t>()>;

// Compiles the source named sourceName; the progress lines, and unless
// gnuStyle the warnings and errors too, go to console as they come. Without
// countedLines the line numbers are counted after the compile.
SourcePreview CompileForPreview(std::string_view source, const std::string& sourceName, bool quiet, bool gnuStyle,
                                Console& console, const CountedLines& countedLines = {});

// What the checks find in the database, as problems of its objects, named
// and placed as origins say.
std::vector<Problem> CheckProblems(ByteSpan database, const RecordOrigins& origins);

// Each object and its problems get the place of its source, where known.
void AddOrigins(FolioView& view, const RecordOrigins& origins);

// The compiler's problems first, then the view's own, then the checks' the
// view does not find itself.
void AddProblems(FolioView& view, std::vector<Problem> compiler, std::vector<Problem> checked);

// The problem as a line of the GNU style: "FILE:LINE: warning: NAME: TEXT",
// FILE alone where the line is not known (inputName then), NAME left out
// for a message of no object.
std::string GnuProblemLine(const Problem& problem, std::string_view inputName);

}  // namespace folio
