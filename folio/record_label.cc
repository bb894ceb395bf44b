// How a listing names records: "ln" and the record number plus one, every label of one listing as wide.
#include "folio/record_label.h"

namespace folio {

std::string LabelFormat::Label(std::size_t recordNumber) const {
  std::string label;
  {
    ListingWriter writer(label);
    AppendLabel(writer, recordNumber);
  }
  return label;
}

void LabelFormat::AppendLabel(ListingWriter& out, std::size_t recordNumber) const {
  if (recordNumber < names.size() && !names[recordNumber].empty()) {
    out.Add(std::string_view(names[recordNumber]));
    return;
  }
  out.Add("ln");
  out.AddDecimal(recordNumber + 1, width > 0 ? static_cast<std::size_t>(width) : 0);
}

LabelFormat LabelFormatFor(std::size_t recordCount) {
  LabelFormat labels;
  labels.recordCount = recordCount;
  int width = static_cast<int>(std::to_string(recordCount).size());
  labels.width = width > 4 ? width : 4;
  return labels;
}

}  // namespace folio
