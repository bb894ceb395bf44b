// The walk over a database's records: object blocks, text-resource blocks, the document password and field lines.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "container/pdb_container.h"
#include "folio/console.h"
#include "folio/object_record.h"
#include "lister/listing_writer.h"
#include "lister/text_listing.h"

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
// With a sink, out is handed over and emptied whenever it holds a quarter of
// a mebibyte; what remains at the end stays in out.
WalkResult WalkRecords(ByteSpan file, std::size_t recordCount, std::string& out, Console& console,
                       const ListingSink& sink = {}, ProgressLines progress = ProgressLines::kWritten);

// Asks for the document password. When its hash is the object's key, gives
// the passkey that the object's KEY line carries (ListedPasskey); nothing
// when the password is refused.
std::optional<std::string> CheckDocumentPassword(const ObjectRecord& record, Console& console);

// Appends the field lines of the fields the object's kind supports, in FieldId
// order. A KEY line is written when the passkey is not empty.
void WriteFieldLines(const ObjectRecord& record, const LabelFormat& labels, std::string& out,
                     std::string_view passkey = {});
void WriteFieldLines(const ObjectRecord& record, const LabelFormat& labels, ListingWriter& out,
                     std::string_view passkey = {});

}  // namespace folio
