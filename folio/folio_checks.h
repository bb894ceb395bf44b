// What an author likely did not mean, found in a database: references to no ID, boxes off the screen or over
// another object's, text resources nothing refers to.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "container/pdb_container.h"
#include "folio/record_label.h"

namespace folio {

// One thing found, about one record.
struct CheckFinding {
  std::size_t record = 0;
  std::string text;
  bool operator==(const CheckFinding&) const = default;
};

// The findings in the database file, by record and in this order for
// each: an inline "@word" or "#word" that no reference became; an area or
// button of an object on a page that is not wholly on the screen; an area
// or button that overlaps another object's on a page (a pop-up's area is
// shown only when it is opened, so it overlaps nothing); a text resource
// that no link, resource reference or inline reference names. Records are
// named as labels names them.
std::vector<CheckFinding> CheckDatabase(ByteSpan file, const LabelFormat& labels);

}  // namespace folio
