// What a compilation learned of the source: its records and its references, with their source lines.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace folio {

struct Area {
  std::int16_t x = 0, y = 0, w = 0, h = 0;
  bool operator==(const Area&) const = default;
};

// One record the compilation wrote for an object or a text resource.
struct RecordSymbol {
  int record = 0;  // its number in the database
  int kind = 0;    // ObjectKind
  std::string id;  // empty when the object has none
  int line = 0;    // its object line, as the reader counts lines
  std::uint32_t pages = 0;
  Area area;    // x, y, w and h
  Area button;  // bx, by, bw and bh
  bool operator==(const RecordSymbol&) const = default;
};

enum class ReferenceForm {
  kLink,        // an ID of a LINKS line
  kResource,    // a body that is "@ID": the whole text is that record's
  kInline,      // "@ID" inside a text
  kInlineHash,  // "#ID" inside a text
};

struct ReferenceSymbol {
  int line = 0;  // the line that holds it, as the reader counts lines
  ReferenceForm form = ReferenceForm::kLink;
  std::string target;  // the ID as written (for an inline one: as far as the ID found covers)
  int record = -1;     // the record it names; -1 when no ID of the source is that one
  bool operator==(const ReferenceSymbol&) const = default;
};

// The records in the order of the database, the references in the order of the source lines.
struct SymbolTable {
  std::vector<RecordSymbol> records;
  std::vector<ReferenceSymbol> references;
};

}  // namespace folio
