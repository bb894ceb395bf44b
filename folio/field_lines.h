// The field lines of a listed object: one line per field its kind supports and whose value is to be written.
#pragma once

#include <string_view>

#include "folio/listing_writer.h"
#include "folio/object_record.h"
#include "folio/record_label.h"

namespace folio {

// Writes the field lines of the fields the object's kind supports, in
// FieldId order. A KEY line is written when the passkey is not empty.
void WriteFieldLines(const ObjectRecord& record, const LabelFormat& labels, ListingWriter& out,
                     std::string_view passkey = {});

}  // namespace folio
