// Record emission: required-field warnings, the two counts, progress lines and the record bytes.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "compiler/messages.h"
#include "compiler/options.h"
#include "compiler/pair_compression.h"
#include "compiler/pass.h"
#include "compiler/text_store.h"
#include "container/pdb_container.h"
#include "folio/console.h"
#include "folio/object_record.h"

namespace folio {

// What writing records needs for the whole run; the compile engine owns it.
struct Emission {
  Database database;
  const std::string& outputPath;  // named when a record cannot be created
  const RunOptions& options;
  Console& console;                                 // the progress lines
  DiagnosticSink& diagnostics;                      // the records that cannot be created
  std::unique_ptr<PairStatistics> pairs = nullptr;  // from the end of the scanning pass, when any object is compressed
  int textCounter = 0;    // records written so far: in the scanning pass, then the text resources
  int objectCounter = 0;  // the number of the next object record
  std::string line = {};  // each progress line is made here, in the room of the one before
  Bytes plainRoom = {};   // the plain form of each record compressed or counted
  Bytes crecRoom = {};    // each compressed record is encoded here first
};

// The plain record: header section, TOFF and TDAT.
Bytes SerializeRecord(const ObjectRecord& record, const TextStore& store);
// The same into bytes, emptied first, whose room is used again.
void SerializeRecordInto(const ObjectRecord& record, const TextStore& store, Bytes& bytes);

// What a finished object's progress line shows, and whether it is to be compressed.
struct RecordHead {
  std::int16_t kind;
  std::int16_t x, y, w, h;
  bool compressed;
};
// A finished object as far as it can be taken before it is written, made in
// the emission's rooms with no allocation: the bytes last until the next
// record is made there.
struct RoomRecord {
  RecordHead head;
  ByteSpan bytes;
  bool encoded;
};

// The warnings for the required fields of record that are missing from
// seenFields (bit n: field n was given), unless the object is on no page.
void WarnMissingFields(const ObjectRecord& record, std::uint32_t seenFields, Diagnostics& diagnostics);

// The first half of EmitRecord: the required-field warnings, the two counts
// and the plain record, made in plain, emptied first, whose room is used again.
void PrepareRecordInto(ObjectRecord& record, const TextStore& store, std::uint32_t seenFields, Diagnostics& diagnostics,
                       Bytes& plain);

// The same for the database being written, in the emission's rooms: a
// record to be compressed, once the pair table is built, is encoded at once.
RoomRecord PrepareRecordInRoom(Emission& emission, ObjectRecord& record, const TextStore& store,
                               std::uint32_t seenFields, Diagnostics& diagnostics);

// The scanning pass's AppendRecordBytes, for the scratch database that
// keeps sizes only: it takes a record of that size, or "Can't create record".
void AppendScratchRecord(Emission& emission, std::size_t size);

// The number the next record of pass takes, counted on: the scanning and
// text-resource passes count the text records, the objects pass the objects.
int NextRecordNumber(Emission& emission, Pass pass);

// "  3) Object Type LIST at (1,2,3,4)" or "  0) Text Resource", in the
// passes that write the database and when the run is not quiet.
void PrintProgress(Emission& emission, const RecordHead& record, int recordNumber, Pass pass);

// The second half: the progress line and the record, plain or compressed
// (when the record is and the pair table is built). The bytes are the plain
// record, or its CREC form when encoded; the database takes a copy. A record
// the database refuses draws "Can't create record", in place of the progress
// line when the refusal is known before it: for a plain record.
void AppendRecordBytes(Emission& emission, const RecordHead& head, ByteSpan bytes, bool encoded, int recordNumber,
                       Pass pass);

// Writes one finished object as the next record of the database.
void EmitRecord(Emission& emission, Pass pass, ObjectRecord& record, const TextStore& store, std::uint32_t seenFields,
                Diagnostics& diagnostics);

}  // namespace folio
