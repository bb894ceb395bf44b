// Reads a folio database record by record into decoded objects, compressed ones included, without listing anything.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "container/pdb_container.h"
#include "folio/format.h"
#include "folio/object_record.h"
#include "folio/pair_codec.h"

namespace folio {

// Whether the file is a database with the system's creator code.
bool IsFolioDatabase(ByteSpan file);

// The database file with what every record needs: the number of records in
// its header and the pair table of record 0, when record 0 is one.
struct FolioRecords {
  ByteSpan file;
  std::size_t recordCount = 0;
  std::optional<PairTable> pairs;
};

FolioRecords OpenFolioRecords(ByteSpan file);

// One object header or text resource as its record holds it. A text resource
// has kind TRES and the other members at their defaults. Tab positions are as
// read, not trimmed.
struct FolioObject {
  ObjectRecord record;
  std::vector<std::string> strings;  // without their zero bytes
  bool compressed = false;           // stored as a CREC record
};

// Record n decoded, or nothing when it is not an object: a pair table, an
// image record, a CREC record that does not decode to an object, or an object
// header whose kind lies outside the vocabulary or whose tab count exceeds
// the 64 positions. Bytes are read only within the record's span, cut at the
// end of the file; strings are read one after another up to their zero
// bytes, no further than the record reaches.
std::optional<FolioObject> ReadFolioObject(const FolioRecords& records, std::size_t n);

// For a text resource the number of strings comes from the length of its
// offset table.
constexpr int kStringsFromOffsets = -1;

// Reads the TOFF and TDAT sections from in (standing at the TOFF tag): count
// strings, or kStringsFromOffsets. The offsets themselves are not consulted;
// TDAT is found after the TOFF length when that lies within the record.
std::vector<std::string> ReadTextSection(ByteReader& in, int count);

}  // namespace folio
