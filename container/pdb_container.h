// Palm OS PDB databases: big-endian primitives, the database being built, and header readers.
#pragma once

#include <array>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace folio {

using Bytes = std::vector<std::uint8_t>;
using ByteSpan = std::span<const std::uint8_t>;

// The same bytes seen as characters, for text and for writing out.
inline std::string_view AsText(ByteSpan bytes) { return {reinterpret_cast<const char*>(bytes.data()), bytes.size()}; }

// Writers append to a byte buffer, most significant byte first. They are
// called for every field of every record, so they are inline: one size
// step and the bytes stored, rather than a push_back per byte.
inline void PutByte(unsigned value, Bytes& out) { out.push_back(static_cast<std::uint8_t>(value & 0xFF)); }

inline void PutBE16(Bytes& out, unsigned value) {
  const std::size_t at = out.size();
  out.resize(at + 2);
  out[at] = static_cast<std::uint8_t>((value >> 8) & 0xFF);
  out[at + 1] = static_cast<std::uint8_t>(value & 0xFF);
}

inline void PutBE32(Bytes& out, std::uint32_t value) {
  const std::size_t at = out.size();
  out.resize(at + 4);
  out[at] = static_cast<std::uint8_t>((value >> 24) & 0xFF);
  out[at + 1] = static_cast<std::uint8_t>((value >> 16) & 0xFF);
  out[at + 2] = static_cast<std::uint8_t>((value >> 8) & 0xFF);
  out[at + 3] = static_cast<std::uint8_t>(value & 0xFF);
}

inline void PutText(Bytes& out, std::string_view text) { out.insert(out.end(), text.begin(), text.end()); }

// A read position over bytes. Reads past the end give the end-of-file values:
// GetByte -1, and every missing byte of GetBE16 and GetBE32 counts as 0xFF.
struct ByteReader {
  ByteSpan data;
  std::size_t pos = 0;

  bool AtEnd() const { return pos >= data.size(); }
  std::size_t Remaining() const { return AtEnd() ? 0 : data.size() - pos; }
  int GetByte() { return AtEnd() ? -1 : data[pos++]; }
  void Seek(std::size_t position) { pos = position; }
};

// Byte by byte near the end of the data; the inline forms below take the
// bytes at once where they are all there.
std::int16_t GetBE16Slowly(ByteReader& in);
std::uint32_t GetBE32Slowly(ByteReader& in);

// 0xFF 0xFE reads as -2; at the end -1.
inline std::int16_t GetBE16(ByteReader& in) {
  if (in.Remaining() < 2) return GetBE16Slowly(in);
  const auto value = static_cast<std::uint16_t>(in.data[in.pos] << 8 | in.data[in.pos + 1]);
  in.pos += 2;
  return static_cast<std::int16_t>(value);
}

// At the end all 32 bits set.
inline std::uint32_t GetBE32(ByteReader& in) {
  if (in.Remaining() < 4) return GetBE32Slowly(in);
  const std::uint32_t value = static_cast<std::uint32_t>(in.data[in.pos]) << 24 |
                              static_cast<std::uint32_t>(in.data[in.pos + 1]) << 16 |
                              static_cast<std::uint32_t>(in.data[in.pos + 2]) << 8 | in.data[in.pos + 3];
  in.pos += 4;
  return value;
}

// Packs a four-character code the way the header stores it, first character
// in the most significant byte.
constexpr std::uint32_t FourCC(const char (&code)[5]) {
  return static_cast<std::uint32_t>(static_cast<unsigned char>(code[0])) << 24 |
         static_cast<std::uint32_t>(static_cast<unsigned char>(code[1])) << 16 |
         static_cast<std::uint32_t>(static_cast<unsigned char>(code[2])) << 8 |
         static_cast<std::uint32_t>(static_cast<unsigned char>(code[3]));
}

// The database header: a 32-byte name field, attributes, three dates, the
// modification number, the type and creator codes, then the record count and
// the record list.
constexpr std::size_t kNameFieldSize = 32;
constexpr std::size_t kMaxDatabaseName = 31;
constexpr std::size_t kNameFillSize = 24;       // bytes of the name field that hold 0xFF before the name is set
constexpr std::size_t kAttributesLowByte = 33;  // of the 16-bit attributes at 32
constexpr std::uint8_t kBackupAttribute = 0x08;
constexpr std::size_t kCreationDateOffset = 36;
constexpr std::size_t kModificationDateOffset = 40;
constexpr std::size_t kBackupDateOffset = 44;
constexpr std::uint32_t kFixedDate = 0x33B8BDA5;        // every database carries this date three times
constexpr std::size_t kModificationNumberLowByte = 51;  // of the 32-bit number at 48
constexpr std::size_t kTypeOffset = 60;
constexpr std::size_t kCreatorOffset = 64;
constexpr std::size_t kHeaderSize = 76;
constexpr std::size_t kRecordCountOffset = kHeaderSize;
constexpr std::size_t kRecordListOffset = kRecordCountOffset + 2;
constexpr std::size_t kRecordEntrySize = 8;
constexpr std::size_t kEmptyDatabaseSize = 80;
constexpr std::size_t kMaxRecords = 65535;  // the record count is an unsigned 16-bit field

// Records kept one after another in blocks that never move, so that no
// record is an allocation of its own. A record goes into the last block
// while that has room for it, else into a new block twice the size of the
// one before (up to 256 KiB), or as large as the record.
class RecordBlocks {
 public:
  // Adds a copy of record at the end.
  void Add(ByteSpan record);
  // Room for that many records, when the count is known beforehand.
  void Reserve(std::size_t count) { places_.reserve(count); }
  std::size_t Count() const { return places_.size(); }
  std::size_t Size(std::size_t index) const { return places_[index].size; }
  ByteSpan At(std::size_t index) const {
    const Place& place = places_[index];
    return ByteSpan(blocks_[place.block]).subspan(place.offset, place.size);
  }

 private:
  struct Place {
    std::uint32_t block;
    std::uint32_t offset;
    std::uint32_t size;
  };
  static constexpr std::size_t kFirstBlockSize = std::size_t{64} << 10;
  static constexpr std::size_t kLargestBlockSize = std::size_t{256} << 10;
  std::vector<Bytes> blocks_;
  std::vector<Place> places_;
};

// The database being built, held in memory: the 76 header bytes, then one
// record after another. Image() lays out the file as it stands; each append
// moves every record 8 bytes further on, and the two gap bytes stay right
// after the last entry of the record list.
class Database {
 public:
  // CreateDatabase: the name (cut to 31 characters) over the template's fill,
  // the two four-character codes at offsets 60 and 64. A database takes at
  // most recordLimit records (never more than 65,535); fuzzing sets fewer.
  Database(std::string_view name, std::string_view creator, std::string_view type,
           std::size_t recordLimit = kMaxRecords);

  // Adds one record at the end; false once the database holds its limit of
  // records, or when the file would grow past the 4 GiB that its 32-bit
  // record offsets can reach.
  bool AppendRecord(ByteSpan record);
  // Whether AppendRecord would take a record of that size.
  bool CanAppend(std::size_t recordSize) const;
  // Room for that many records in all, when the count is known beforehand.
  void Reserve(std::size_t recordCount);

  // Called while the database holds no record: from then on only the size of
  // each record added is kept, not its bytes, for a scratch database whose
  // records are read as they are added. Its record list and every limit stay
  // as they would be; Record and Image are not to be used.
  void KeepSizesOnly();
  // For such a database: takes a record of that size, as AppendRecord would.
  bool AppendRecordSize(std::size_t recordSize);
  // Called while the database holds no record: from then on each record
  // added is handed to sink as it comes, and only its size is kept, as after
  // KeepSizesOnly. The file is HeaderAndRecordList followed by every record
  // handed to the sink, in order.
  void StreamRecordsTo(std::function<void(ByteSpan)> sink);
  // The most records the database takes.
  std::size_t RecordLimit() const { return recordLimit_; }

  std::size_t RecordCount() const { return keepsBytes_ ? records_.Count() : sizes_.size(); }
  // The bytes of all records, the file after HeaderAndRecordList.
  std::uint64_t DataSize() const { return dataSize_; }
  // True once no more records can be added.
  bool Full() const { return RecordCount() >= recordLimit_; }
  ByteSpan Record(std::size_t index) const {
    assert(keepsBytes_);
    return records_.At(index);
  }

  // The byte-exact file image of the database.
  Bytes Image() const;

  // The file image up to the first record: header, record list and gap. The
  // records follow it one after another.
  Bytes HeaderAndRecordList() const;

 private:
  std::array<std::uint8_t, kHeaderSize> header_;
  RecordBlocks records_;              // while the bytes are kept
  std::vector<std::uint32_t> sizes_;  // of the records added once they are not; none is past the file's 4 GiB
  bool keepsBytes_ = true;
  std::uint64_t dataSize_ = 0;  // the bytes of all records
  std::size_t recordLimit_ = kMaxRecords;
  std::function<void(ByteSpan)> sink_;  // where the records go, when they are streamed
};

// Alias that reads like the operation it performs.
inline Database CreateDatabase(std::string_view name, std::string_view creator, std::string_view type) {
  return Database(name, creator, type);
}

struct DatabaseHeader {
  std::uint16_t recordCount = 0;  // 0 to 65,535; 0 when the file ends before it
  std::uint32_t typeCode = 0;
  std::uint32_t creatorCode = 0;
};

// Reads the header of a database file image; nothing is validated.
DatabaseHeader ReadDatabaseHeader(ByteSpan file);

struct RecordSpan {
  std::uint32_t offset = 0;
  std::int64_t size = 0;  // may be negative or run past the end in a damaged file
};

// Offset and size of record index: the size is the next entry's offset minus
// this one, or for the last record the file size minus it.
RecordSpan ReadRecordSpan(ByteSpan file, std::size_t index);

// The bytes of record index that lie within the file: a span running past the
// end is cut there, and a negative size gives no bytes.
ByteSpan RecordBytes(ByteSpan file, std::size_t index);

}  // namespace folio
