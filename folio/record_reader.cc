// Reads a folio database record by record into decoded objects, compressed ones included, without listing anything.
#include "folio/record_reader.h"

#include <algorithm>
#include <string_view>

#include "folio/vocabulary.h"

namespace folio {

namespace {

// What follows a TRES tag before its TOFF section: the section length, then
// version, reserved byte and kind.
constexpr std::size_t kTresFieldsLength = 4 + kTresSectionLength;

// The record of a view that holds no object header: every member at its default.
constexpr ObjectRecord kUnread{};

std::uint32_t TagOf(ByteSpan record) {
  ByteReader in{record};
  return record.size() >= 4 ? GetBE32(in) : 0;
}

}  // namespace

bool IsFolioDatabase(ByteSpan file) { return ReadDatabaseHeader(file).creatorCode == kCreatorCode; }

FolioRecords OpenFolioRecords(ByteSpan file) { return OpenFolioRecords(file, ReadDatabaseHeader(file).recordCount); }

FolioRecords OpenFolioRecords(ByteSpan file, std::size_t recordCount) {
  FolioRecords records;
  records.file = file;
  records.recordCount = recordCount;
  if (recordCount > 0) records.pairs = ReadPairTable(RecordBytes(file, 0));
  if (records.pairs) records.expansion = ExpandPairs(*records.pairs);
  return records;
}

void ReadTextStrings(ByteReader& in, int count, std::vector<std::string_view>& strings) {
  strings.clear();
  GetBE32(in);  // TOFF
  const std::size_t offsetsLength = GetBE32(in);
  std::size_t wanted = count > 0 ? static_cast<std::size_t>(count) : 0;
  // Never more offsets than the rest of the record holds.
  if (count == kStringsFromOffsets) wanted = std::min<std::size_t>(offsetsLength / 2, in.Remaining() / 2);
  std::size_t skipped = offsetsLength <= in.Remaining() ? offsetsLength : 2 * std::min(wanted, in.Remaining());
  in.Seek(in.pos + skipped);
  GetBE32(in);  // TDAT
  GetBE32(in);  // its length

  const std::string_view bytes = AsText(in.data);
  for (std::size_t k = 0; k < wanted && !in.AtEnd(); ++k) {
    std::string_view rest = bytes.substr(in.pos);
    std::size_t end = rest.find('\0');
    strings.push_back(rest.substr(0, end));
    in.Seek(end == std::string_view::npos ? in.data.size() : in.pos + end + 1);
  }
}

void ReadFolioRecord(const FolioRecords& records, std::size_t n, RecordView& view) {
  view.form = RecordForm::kOther;
  view.strings.clear();
  view.compressed = false;
  if (n >= records.recordCount) {
    view.record = kUnread;
    return;
  }
  ByteSpan bytes = RecordBytes(records.file, n);
  // The decoded bytes go to the view's buffer, whose room is kept from record to record.
  if (records.expansion && TagOf(bytes) == kCrecTag && DecodePairsInto(*records.expansion, bytes, view.plain)) {
    const std::uint32_t tag = TagOf(view.plain);
    if (tag == kIhdrTag || tag == kTresTag) {
      bytes = view.plain;
      view.compressed = true;
    }
  }
  ByteReader in{bytes};
  const std::uint32_t tag = GetBE32(in);
  if (tag != kIhdrTag) view.record = kUnread;  // an object header sets every member below
  if (tag == kIhdrTag) {
    ReadObjectHeader(in, view.record);
    const ObjectRecord& r = view.record;
    if (r.kind < 0 || r.kind >= kKindCount || r.tabCount < 0 || r.tabCount > kMaxTabs) {
      view.form = RecordForm::kUnknownObject;
      return;
    }
    view.form = RecordForm::kObject;
    ReadTextStrings(in, r.textCount > 0 ? r.textCount : 0, view.strings);
  } else if (tag == kTresTag) {
    view.form = RecordForm::kTextResource;
    view.record.kind = kKindTextResource;
    in.Seek(in.pos + kTresFieldsLength);
    ReadTextStrings(in, kStringsFromOffsets, view.strings);
  } else if (static_cast<std::int32_t>(tag) <= kHighestKnownTag) {
    view.form = RecordForm::kUnknownObject;
  }
}

}  // namespace folio
