// Checks shared by the fuzz targets: a failed expectation aborts, so libFuzzer keeps the input.
#pragma once

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "container/pdb_container.h"

namespace folio::fuzz {

inline void Expect(bool condition, const char* what) {
  if (condition) return;
  std::fprintf(stderr, "fuzz expectation failed: %s\n", what);
  std::abort();
}

inline bool SameBytes(ByteSpan a, ByteSpan b) { return std::equal(a.begin(), a.end(), b.begin(), b.end()); }

// Lays out the database's file image and reads its header back: the count
// of records and the two codes must be what the database holds.
inline Bytes ExpectImageHeader(const Database& database) {
  Bytes image = database.Image();
  const DatabaseHeader header = ReadDatabaseHeader(image);
  Expect(database.RecordCount() <= kMaxRecords, "at most 65,535 records");
  Expect(header.recordCount == database.RecordCount(), "the header counts every record");
  Expect(header.creatorCode == FourCC("Vrnl") && header.typeCode == FourCC("Vfol"), "creator and type codes");
  Expect(image.size() >= kEmptyDatabaseSize + kRecordEntrySize * database.RecordCount(), "room for the record list");
  return image;
}

// As ExpectImageHeader, and every record must read back from the image unchanged.
inline void ExpectImageReadsBack(const Database& database) {
  const Bytes image = ExpectImageHeader(database);
  for (std::size_t i = 0; i < database.RecordCount(); ++i) {
    Expect(SameBytes(RecordBytes(image, i), database.Record(i)), "a record reads back unchanged");
  }
}

}  // namespace folio::fuzz
