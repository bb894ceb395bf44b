// How a listing names records: "ln" and the record number plus one, every label of one listing as wide.
#pragma once

#include <cstddef>
#include <span>
#include <string>

#include "folio/listing_writer.h"

namespace folio {

// How records are named in one listing. Every label has the same number of
// digits: four while the database holds at most 9,999 records, otherwise as
// many as the highest label needs. (Inline references match IDs by prefix, so
// a shorter label would capture a reference to a longer one.)
struct LabelFormat {
  std::size_t recordCount = 0;
  int width = 4;
  // The names a symbol map gives, by record number; a record without one
  // (an empty name, or none) is named by its label. Owned by the caller.
  std::span<const std::string> names{};

  // Its name, or "ln" and recordNumber + 1 with leading zeros.
  std::string Label(std::size_t recordNumber) const;
  // The same label written to out.
  void AppendLabel(ListingWriter& out, std::size_t recordNumber) const;
};

LabelFormat LabelFormatFor(std::size_t recordCount);

}  // namespace folio
