// What the lines of an object are read into, and what they read from.
#pragma once

#include <vector>

#include "compiler/id_table.h"
#include "compiler/symbol_table.h"
#include "compiler/text_store.h"
#include "folio/object_record.h"

namespace folio {

// The object being read, the one read before it (for the prev operands),
// the strings of the object being read and the IDs of every record; the
// references found are added to references, when it is given.
struct ParseContext {
  ObjectRecord& current;
  const ObjectRecord& previous;
  TextStore& store;
  const IdTable& ids;
  std::vector<ReferenceSymbol>* references = nullptr;
};

}  // namespace folio
