// Reads a folio database record by record into decoded objects, compressed ones included, without listing anything.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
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
  std::optional<PairExpansion> expansion;  // of pairs, for decoding
};

FolioRecords OpenFolioRecords(ByteSpan file);
// The same with the number of records given, as a walk over them is told it.
FolioRecords OpenFolioRecords(ByteSpan file, std::size_t recordCount);

// What a record holds, as a front end tells records apart.
enum class RecordForm {
  kObject,         // an object header of a kind in the vocabulary
  kTextResource,   // a TRES record
  kUnknownObject,  // an object header of another kind or a tab count outside 0 to 64, or a tag up to kHighestKnownTag
  kOther,          // a pair table, an image record, or a CREC record that does not decode to an object
};

// Record n as it was read: its form, and for an object or a text resource the
// decoded header and the strings. The strings point into the record's bytes,
// or into plain for a CREC record, so they live as long as the file and this
// view (a view is filled anew for each record, its buffers reused).
struct RecordView {
  RecordForm form = RecordForm::kOther;
  ObjectRecord record;
  std::vector<std::string_view> strings;
  bool compressed = false;  // stored as a CREC record
  Bytes plain;              // the decoded bytes of a CREC record
};

// Reads record n into view. A CREC record that decodes with the pair table to
// an IHDR or TRES record stands for that record. Bytes are read only within
// the record's span, cut at the end of the file; strings are read one after
// another up to their zero bytes, no further than the record reaches. A text
// resource has kind TRES and the other members at their defaults; tab
// positions are as read, not trimmed.
void ReadFolioRecord(const FolioRecords& records, std::size_t n, RecordView& view);

// Whether a record read so is an object or a text resource.
inline bool HoldsObject(const RecordView& view) {
  return view.form == RecordForm::kObject || view.form == RecordForm::kTextResource;
}

// For a text resource the number of strings comes from the length of its
// offset table.
constexpr int kStringsFromOffsets = -1;

// Reads the TOFF and TDAT sections from in (standing at the TOFF tag): count
// strings, or kStringsFromOffsets, into strings (emptied first), each pointing
// into in's data. The offsets themselves are not consulted; TDAT is found
// after the TOFF length when that lies within the record.
void ReadTextStrings(ByteReader& in, int count, std::vector<std::string_view>& strings);

}  // namespace folio
