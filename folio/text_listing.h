// The texts of one listed object: resource references, quoted pieces, line breaks, tabs and inline references.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "container/pdb_container.h"
#include "folio/format.h"
#include "lister/listing_writer.h"

namespace folio {

// How records are named in one listing. Every label has the same number of
// digits: four while the database holds at most 9,999 records, otherwise as
// many as the highest label needs. (Inline references match IDs by prefix, so
// a shorter label would capture a reference to a longer one.)
struct LabelFormat {
  std::size_t recordCount = 0;
  int width = 4;

  // "ln" and recordNumber + 1 with leading zeros.
  std::string Label(std::size_t recordNumber) const;
  // The same label appended to out.
  void AppendLabel(std::string& out, std::size_t recordNumber) const;
  void AppendLabel(ListingWriter& out, std::size_t recordNumber) const;
};

LabelFormat LabelFormatFor(std::size_t recordCount);

// Appends one text entry per string under the kind's text label.
void WriteTextStrings(const std::vector<std::string_view>& strings, std::string& out, int kind,
                      const LabelFormat& labels);
void WriteTextStrings(const std::vector<std::string_view>& strings, ListingWriter& out, int kind,
                      const LabelFormat& labels);

// Appends one text entry: "\t" and the label, then either " @label" for a
// resource reference or the text as quoted pieces on the lines below.
void WriteTextString(std::string_view text, std::string_view label, int kind, const LabelFormat& labels,
                     std::string& out);
void WriteTextString(std::string_view text, std::string_view label, int kind, const LabelFormat& labels,
                     ListingWriter& out);

}  // namespace folio
