// The texts of one listed object: resource references, quoted pieces, line breaks, tabs and inline references.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "container/pdb_container.h"
#include "folio/format.h"
#include "folio/listing_writer.h"
#include "folio/record_label.h"

namespace folio {

// Writes one text entry per string under the kind's text label: "\t" and
// the label, then either " @label" for a resource reference or the text as
// quoted pieces on the lines below.
void WriteTextStrings(const std::vector<std::string_view>& strings, ListingWriter& out, int kind,
                      const LabelFormat& labels);

}  // namespace folio
