// Records read whole, with copies of their strings, and preview models built from such records, for the tests.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "folio/object_record.h"
#include "folio/record_reader.h"
#include "tests/support/fixture_database.h"
#include "viewer/view_model.h"

namespace folio::testing {

// One object header or text resource as its record holds it, with copies of
// its strings.
struct FolioObject {
  ObjectRecord record;
  std::vector<std::string> strings;  // without their zero bytes
  bool compressed = false;           // stored as a CREC record
};

// Record n as ReadFolioRecord reads it, or nothing when it is not an object
// or a text resource.
inline std::optional<FolioObject> ReadFolioObject(const FolioRecords& records, std::size_t n) {
  RecordView view;
  ReadFolioRecord(records, n, view);
  if (!HoldsObject(view)) return std::nullopt;
  FolioObject object;
  object.record = view.record;
  object.strings.assign(view.strings.begin(), view.strings.end());
  object.compressed = view.compressed;
  return object;
}

// The preview's model of the records (nothing standing for a record that is
// no object), built as folioview builds it: from a database of the records,
// read one record after another. The model's texts point into that
// database's bytes, which it keeps. Records are written uncompressed.
struct BuiltView {
  explicit BuiltView(const std::vector<std::optional<FolioObject>>& records)
      : image(std::make_unique<std::string>(ImageOf(records))), view(Build(*image)) {}

  std::unique_ptr<std::string> image;
  FolioView view;

 private:
  static std::string ImageOf(const std::vector<std::optional<FolioObject>>& records) {
    std::vector<Bytes> bytes;
    for (const std::optional<FolioObject>& record : records) {
      bytes.push_back(record ? fixture::ObjectBytes(record->record, record->strings) : fixture::BytesOf("PICT"));
    }
    return fixture::Image(bytes);
  }
  static FolioView Build(const std::string& image) {
    const FolioRecords records = OpenFolioRecords(fixture::AsBytes(image));
    ViewBuilder builder(records.recordCount);
    std::size_t budget = kPreviewTextBudget;
    RecordView reading;
    for (std::size_t n = 0; n < records.recordCount; ++n) {
      ReadFolioRecord(records, n, reading);
      builder.Add(reading, budget);
    }
    return builder.Finish();
  }
};

}  // namespace folio::testing
