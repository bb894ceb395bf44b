// The walk over a database's records: an object block or a text-resource block each, and a progress line each.
#pragma once

#include <cstddef>
#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "container/pdb_container.h"
#include "folio/console.h"

namespace folio {

enum class WalkResult { kFinished, kRefused };

// Whether the walk writes its progress line per record; a quiet run, whose
// console would leave them out, spares the walk making them.
enum class ProgressLines { kWritten, kLeftOut };

// Takes the listing as it grows, so that a database whose records overlap
// cannot make the whole listing stand in memory at once.
using ListingSink = std::function<void(std::string_view)>;

// Lists records 0 to recordCount - 1 of the database file into out, with one
// progress line per record on the console. A CREC record is decoded with the
// pair table of record 0 and listed as the record it holds. Stops at once,
// with kRefused, when the document password of a PASSWORD object is wrong.
// With a sink, out is handed over and emptied whenever it holds a mebibyte
// or more; what remains at the end stays in out. A record with a name
// among names (by record number, as a symbol map gives them) is called by
// it wherever its label would stand.
WalkResult WalkRecords(ByteSpan file, std::size_t recordCount, std::string& out, Console& console,
                       const ListingSink& sink = {}, ProgressLines progress = ProgressLines::kWritten,
                       std::span<const std::string> names = {});

}  // namespace folio
