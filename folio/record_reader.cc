// Reads a folio database record by record into decoded objects, compressed ones included, without listing anything.
#include "folio/record_reader.h"

#include <algorithm>
#include <string_view>

#include "folio/vocabulary.h"

namespace folio {

namespace {

constexpr std::size_t kTresFieldsLength = 8;  // section length, version, reserved byte and kind

std::uint32_t TagOf(ByteSpan record) {
  ByteReader in{record};
  return record.size() >= 4 ? GetBE32(in) : 0;
}

}  // namespace

bool IsFolioDatabase(ByteSpan file) { return ReadDatabaseHeader(file).creatorCode == kCreatorCode; }

FolioRecords OpenFolioRecords(ByteSpan file) {
  FolioRecords records;
  records.file = file;
  records.recordCount = ReadDatabaseHeader(file).recordCount;
  if (records.recordCount > 0) records.pairs = ReadPairTable(RecordBytes(file, 0));
  return records;
}

std::vector<std::string> ReadTextSection(ByteReader& in, int count) {
  GetBE32(in);  // TOFF
  const std::size_t offsetsLength = GetBE32(in);
  std::size_t wanted = count > 0 ? static_cast<std::size_t>(count) : 0;
  // Never more offsets than the rest of the record holds.
  if (count == kStringsFromOffsets) wanted = std::min<std::size_t>(offsetsLength / 2, in.Remaining() / 2);
  std::size_t skipped = offsetsLength <= in.Remaining() ? offsetsLength : 2 * std::min(wanted, in.Remaining());
  in.Seek(in.pos + skipped);
  GetBE32(in);  // TDAT
  GetBE32(in);  // its length

  std::vector<std::string> strings;
  const std::string_view bytes = AsText(in.data);
  for (std::size_t k = 0; k < wanted && !in.AtEnd(); ++k) {
    std::string_view rest = bytes.substr(in.pos);
    std::size_t end = rest.find('\0');
    strings.emplace_back(rest.substr(0, end));
    in.Seek(end == std::string_view::npos ? in.data.size() : in.pos + end + 1);
  }
  return strings;
}

std::optional<FolioObject> ReadFolioObject(const FolioRecords& records, std::size_t n) {
  if (n >= records.recordCount) return std::nullopt;
  FolioObject object;
  ByteSpan bytes = RecordBytes(records.file, n);
  Bytes plain;
  if (records.pairs && TagOf(bytes) == kCrecTag) {
    std::optional<Bytes> decoded = DecodePairs(*records.pairs, bytes);
    if (!decoded) return std::nullopt;
    plain = std::move(*decoded);
    bytes = plain;
    object.compressed = true;
  }
  ByteReader in{bytes};
  const std::uint32_t tag = GetBE32(in);
  if (tag == kIhdrTag) {
    object.record = ReadObjectHeader(in);
    const ObjectRecord& r = object.record;
    if (r.kind < 0 || r.kind >= kKindCount || r.tabCount < 0 || r.tabCount > kMaxTabs) return std::nullopt;
    object.strings = ReadTextSection(in, r.textCount > 0 ? r.textCount : 0);
    return object;
  }
  if (tag == kTresTag) {
    object.record.kind = kKindTres;
    in.Seek(in.pos + kTresFieldsLength);
    object.strings = ReadTextSection(in, kStringsFromOffsets);
    return object;
  }
  return std::nullopt;
}

}  // namespace folio
