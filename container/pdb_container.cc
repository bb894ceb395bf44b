// Palm OS PDB databases: big-endian primitives, the database being built, and header readers.
#include "container/pdb_container.h"

#include <algorithm>
#include <utility>

namespace folio {

namespace {

// The 76 header bytes with the name field all fill and the codes open.
constexpr std::array<std::uint8_t, kHeaderSize> DatabaseHeaderTemplate = [] {
  // Value initialization zeroes all 76 bytes, so only the fields that differ from zero are set
  // below.
  std::array<std::uint8_t, kHeaderSize> t{};
  for (std::size_t i = 0; i < kNameFillSize; ++i) t[i] = 0xFF;  // the rest of the name field stays 0x00
  t[kAttributesLowByte] = kBackupAttribute;
  for (std::size_t at : {kCreationDateOffset, kModificationDateOffset, kBackupDateOffset}) {
    // The date goes in most significant byte first: i = 0 shifts by 24 and stores 0x33, i = 3
    // shifts by 0 and stores 0xA5.
    for (std::size_t i = 0; i < 4; ++i) t[at + i] = static_cast<std::uint8_t>(kFixedDate >> (24 - 8 * i) & 0xFF);
  }
  t[kModificationNumberLowByte] = 1;
  return t;
}();

}  // namespace

// Handles the reads that GetBE16 turns away because fewer than two bytes remain. With only 0x12
// left the result is 0x12FF, and the reader ends up at the end of the data.
std::int16_t GetBE16Slowly(ByteReader& in) {
  if (in.AtEnd()) return -1;  // every field of a record cut short reads so
  std::uint32_t value = 0;
  for (int i = 0; i < 2; ++i) {
    int c = in.GetByte();
    value = value << 8 | static_cast<std::uint32_t>(c < 0 ? 0xFF : c);
  }
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(value));
}

std::uint32_t GetBE32Slowly(ByteReader& in) {
  if (in.AtEnd()) return 0xFFFFFFFFu;
  std::uint32_t value = 0;
  for (int i = 0; i < 4; ++i) {
    // GetByte gives -1 without advancing once the data runs out, and that counts as 0xFF: a lone
    // 0x12 gives 0x12FFFFFF.
    int c = in.GetByte();
    value = value << 8 | static_cast<std::uint32_t>(c < 0 ? 0xFF : c);
  }
  return value;
}

Database::Database(std::string_view name, std::string_view creator, std::string_view type, std::size_t recordLimit)
    : header_(DatabaseHeaderTemplate), recordLimit_(std::min(recordLimit, kMaxRecords)) {
  // At 31 characters or fewer, the terminating zero below lands at index 31 at the latest, inside
  // the name field. "Doc" overwrites bytes 0 to 2 and ends at byte 3; the fill of 0xFF stays
  // visible from byte 4 to 23.
  name = name.substr(0, std::min(name.size(), kMaxDatabaseName));
  std::copy(name.begin(), name.end(), header_.begin());
  header_[name.size()] = 0;
  for (std::size_t i = 0; i < 4; ++i) {
    // A code shorter than four characters is padded with zeros, and characters past the fourth are
    // ignored.
    header_[kTypeOffset + i] = i < type.size() ? static_cast<std::uint8_t>(type[i]) : 0;
    header_[kCreatorOffset + i] = i < creator.size() ? static_cast<std::uint8_t>(creator[i]) : 0;
  }
}

// A block is never filled past its reserved capacity, so its bytes are not reallocated and spans
// from At stay valid as more records come. Growing blocks_ moves the vectors, not their bytes.
void RecordBlocks::Add(ByteSpan record) {
  if (blocks_.empty() || blocks_.back().capacity() - blocks_.back().size() < record.size()) {
    // Blocks grow 64, 128, 256 KiB and then stay at 256. A record of 300,000 bytes gets a block of
    // its own size, and the one after it is capped at 256 KiB again.
    const std::size_t grown = blocks_.empty() ? kFirstBlockSize : 2 * blocks_.back().capacity();
    blocks_.emplace_back().reserve(std::max(record.size(), std::min(grown, kLargestBlockSize)));
  }
  Bytes& block = blocks_.back();
  // The place is noted before the bytes go in, while block.size() is still the record's offset. An
  // empty record gets a place too, so indexes match the order of adding.
  places_.push_back(Place{static_cast<std::uint32_t>(blocks_.size() - 1), static_cast<std::uint32_t>(block.size()),
                          static_cast<std::uint32_t>(record.size())});
  block.insert(block.end(), record.begin(), record.end());
}

bool Database::CanAppend(std::size_t recordSize) const {
  if (Full()) return false;
  // Counts the new record's list entry as well as its bytes: a first record of 10 bytes gives 80 +
  // 8 + 0 + 10 = 98. Keeping the whole file within 32 bits also makes the narrowing of sizes and
  // offsets elsewhere lossless.
  const std::uint64_t fileSize = kEmptyDatabaseSize + kRecordEntrySize * (RecordCount() + 1) + dataSize_ + recordSize;
  return fileSize <= 0xFFFFFFFFu;
}

void Database::Reserve(std::size_t recordCount) {
  const std::size_t count = std::min(recordCount, recordLimit_);
  if (keepsBytes_) {
    records_.Reserve(count);
  } else {
    sizes_.reserve(count);
  }
}

// A refused record changes nothing: neither the totals nor the sink see it.
bool Database::AppendRecord(ByteSpan record) {
  if (!CanAppend(record.size())) return false;
  dataSize_ += record.size();
  if (keepsBytes_) {
    records_.Add(record);
  } else {
    sizes_.push_back(static_cast<std::uint32_t>(record.size()));
    if (sink_) sink_(record);
  }
  return true;
}

bool Database::AppendRecordSize(std::size_t recordSize) {
  assert(!keepsBytes_);
  if (!CanAppend(recordSize)) return false;
  dataSize_ += recordSize;
  sizes_.push_back(static_cast<std::uint32_t>(recordSize));
  return true;
}

// Records added before this call are not handed to the sink; only their sizes are carried over.
void Database::StreamRecordsTo(std::function<void(ByteSpan)> sink) {
  KeepSizesOnly();
  sink_ = std::move(sink);
}

void Database::KeepSizesOnly() {
  // RecordCount and the record list switch to sizes_ once keepsBytes_ is false, so sizes already
  // known must be copied before the blocks are dropped.
  for (std::size_t i = 0; i < records_.Count(); ++i) sizes_.push_back(static_cast<std::uint32_t>(records_.Size(i)));
  records_ = RecordBlocks();
  keepsBytes_ = false;
}

Bytes Database::Image() const {
  assert(keepsBytes_);
  Bytes out = HeaderAndRecordList();
  // The records are all in memory, so their size fits a size_t.
  out.reserve(out.size() + static_cast<std::size_t>(dataSize_));
  for (std::size_t i = 0; i < records_.Count(); ++i) {
    const ByteSpan record = records_.At(i);
    out.insert(out.end(), record.begin(), record.end());
  }
  return out;
}

Bytes Database::HeaderAndRecordList() const {
  const std::size_t count = RecordCount();
  // Offsets count from the start of the file, so they depend on the final number of entries. With
  // records of 10 and 20 bytes the data starts at 80 + 16 = 96, and the offsets are 96 and 106.
  const std::size_t dataStart = kEmptyDatabaseSize + kRecordEntrySize * count;
  Bytes out;
  out.reserve(dataStart);
  out.insert(out.end(), header_.begin(), header_.end());
  PutBE16(out, static_cast<unsigned>(count));
  std::size_t offset = dataStart;
  for (std::size_t i = 0; i < count; ++i) {
    PutBE32(out, static_cast<std::uint32_t>(offset));
    PutBE32(out, 0);
    offset += keepsBytes_ ? records_.Size(i) : sizes_[i];
  }
  PutBE16(out, 0);  // the record gap
  return out;
}

namespace {

// The record count of the header, 0 when the file ends before it.
std::size_t RecordCountOf(ByteSpan file) {
  return file.size() >= kRecordListOffset ? std::size_t{file[kRecordCountOffset]} << 8 | file[kRecordCountOffset + 1]
                                          : 0;
}

}  // namespace

DatabaseHeader ReadDatabaseHeader(ByteSpan file) {
  DatabaseHeader header;
  ByteReader in{file};
  in.Seek(kTypeOffset);
  header.typeCode = GetBE32(in);
  header.creatorCode = GetBE32(in);
  // Without this check a short file would read 0xFFFF here and claim 65,535 records.
  if (file.size() >= kRecordListOffset) {
    in.Seek(kRecordCountOffset);
    header.recordCount = static_cast<std::uint16_t>(GetBE16(in));
  }
  return header;
}

RecordSpan ReadRecordSpan(ByteSpan file, std::size_t index) {
  RecordSpan span;
  ByteReader in{file};
  in.Seek(kRecordListOffset + kRecordEntrySize * index);
  span.offset = GetBE32(in);
  std::int64_t end;
  // Only a record with a successor can take its end from the next entry; the last one runs to the
  // end of the file.
  if (index + 1 < RecordCountOf(file)) {
    in.Seek(kRecordListOffset + kRecordEntrySize * (index + 1));
    end = GetBE32(in);
  } else {
    end = static_cast<std::int64_t>(file.size());
  }
  // Signed 64-bit arithmetic keeps a backward list recognizable: offset 200 followed by 106 gives
  // -94 rather than a huge size.
  span.size = end - static_cast<std::int64_t>(span.offset);
  return span;
}

ByteSpan RecordBytes(ByteSpan file, std::size_t index) {
  RecordSpan span = ReadRecordSpan(file, index);
  // The offset is tested first so that file.size() - span.offset below cannot wrap around. In a
  // file of 126 bytes, a record at 96 whose successor claims offset 250 has size 154 and is cut to
  // 30.
  if (span.offset >= file.size() || span.size <= 0) return {};
  std::size_t size =
      static_cast<std::size_t>(std::min<std::int64_t>(span.size, static_cast<std::int64_t>(file.size() - span.offset)));
  return file.subspan(span.offset, size);
}

}  // namespace folio
