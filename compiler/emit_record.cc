// Record emission: required-field warnings, the two counts, progress lines and the record bytes.
#include "compiler/emit_record.h"

#include <bit>

#include "folio/format.h"
#include "folio/pair_codec.h"
#include "folio/vocabulary.h"

namespace folio {

namespace {

void SayCannotCreateRecord(const Emission& emission) {
  emission.diagnostics.Report(FileError(Joined({"Can't create record ", emission.outputPath, "."})));
}

}  // namespace

void SerializeRecordInto(const ObjectRecord& record, const TextStore& store, Bytes& bytes) {
  bytes.clear();
  // Room for both parts is asked for at once, so that the writers below need not grow the buffer
  // piece by piece.
  bytes.reserve(HeaderSectionLength(record) + TextSectionsLength(store.strings.size(), store.length));
  WriteHeaderSection(bytes, record);
  WriteTextSections(bytes, store.strings);
}

void WarnMissingFields(const ObjectRecord& record, std::uint32_t seenFields, Diagnostics& diagnostics) {
  if (record.pages == 0 || !diagnostics.reporting) return;
  if (record.kind < 0 || record.kind >= kKindCount) return;
  // Only the missing ones are looked at, lowest field first.
  const std::uint32_t missing = kKinds[static_cast<std::size_t>(record.kind)].requiredFields & ~seenFields;
  for (std::uint32_t fields = missing; fields != 0; fields &= fields - 1) {
    const int i = std::countr_zero(fields);
    if (i >= kFieldCount) break;
    diagnostics.ObjectWarning(MessageForm::kLowerCase,
                              {"Required field ", FieldNames[i], " missing from object ", KindNames[record.kind]});
  }
}

namespace {

// The warnings, then the two counts the record's bytes carry.
void FinishRecord(ObjectRecord& record, std::uint32_t seenFields, Diagnostics& diagnostics) {
  WarnMissingFields(record, seenFields, diagnostics);
  record.linkCount = LeadingLinks(record.links);
  record.tabCount = LeadingTabs(record.tabs);
}

RecordHead HeadOf(const ObjectRecord& record) {
  return RecordHead{record.kind, record.x, record.y, record.w, record.h, record.compressed != 0};
}

}  // namespace

void PrepareRecordInto(ObjectRecord& record, const TextStore& store, std::uint32_t seenFields, Diagnostics& diagnostics,
                       Bytes& plain) {
  FinishRecord(record, seenFields, diagnostics);
  SerializeRecordInto(record, store, plain);
}

RoomRecord PrepareRecordInRoom(Emission& emission, ObjectRecord& record, const TextStore& store,
                               std::uint32_t seenFields, Diagnostics& diagnostics) {
  PrepareRecordInto(record, store, seenFields, diagnostics, emission.plainRoom);
  // Without a pair table even a record marked compressed stays plain; AppendRecordBytes makes the
  // same choice.
  if (record.compressed == 0 || !emission.pairs) return RoomRecord{HeadOf(record), emission.plainRoom, false};
  return RoomRecord{HeadOf(record), EncodeCrecRecord(emission.pairs->index, emission.plainRoom, emission.crecRoom),
                    true};
}

void AppendScratchRecord(Emission& emission, std::size_t size) {
  if (!emission.database.AppendRecordSize(size)) SayCannotCreateRecord(emission);
}

int NextRecordNumber(Emission& emission, Pass pass) {
  // The counter's old value is the record's number: an objectCounter of 5 gives 5 and becomes 6.
  return pass == Pass::kObjects ? emission.objectCounter++ : emission.textCounter++;
}

void PrintProgress(Emission& emission, const RecordHead& record, int recordNumber, Pass pass) {
  if (emission.options.quietMode || pass == Pass::kScanning) return;
  // Made by hand rather than by a printf: one comes for every record.
  std::string& line = emission.line;
  line.assign("  ");
  AppendSignedDecimal(line, recordNumber);
  if (record.kind == kKindTextResource) {
    line.append(") Text Resource\n");
  } else {
    line.append(") Object Type ").append(KindNames[record.kind]).append(" at (");
    // Each number brings a comma, and the last comma is then overwritten: "-1,2,300,4," becomes
    // "-1,2,300,4)".
    for (std::int16_t v : {record.x, record.y, record.w, record.h}) {
      AppendSignedDecimal(line, v);
      line.push_back(',');
    }
    line.back() = ')';
    line.push_back('\n');
  }
  emission.console.Write(line);
}

void AppendRecordBytes(Emission& emission, const RecordHead& head, ByteSpan bytes, bool encoded, int recordNumber,
                       Pass pass) {
  const bool compressed = head.compressed && emission.pairs;
  // A plain record's final size is known here, so a refusal can come before the progress line. A
  // compressed one's is not known until it is encoded.
  if (!compressed && !emission.database.CanAppend(bytes.size())) {
    SayCannotCreateRecord(emission);
    return;
  }
  PrintProgress(emission, head, recordNumber, pass);
  // Encoding goes to crecRoom, so plain bytes lying in plainRoom are not overwritten while they
  // are read.
  const ByteSpan record =
      compressed && !encoded ? EncodeCrecRecord(emission.pairs->index, bytes, emission.crecRoom) : bytes;
  if (!emission.database.AppendRecord(record)) SayCannotCreateRecord(emission);
}

void EmitRecord(Emission& emission, Pass pass, ObjectRecord& record, const TextStore& store, std::uint32_t seenFields,
                Diagnostics& diagnostics) {
  const RoomRecord made = PrepareRecordInRoom(emission, record, store, seenFields, diagnostics);
  // The number is taken before the append is tried, so a refused record uses it up.
  AppendRecordBytes(emission, made.head, made.bytes, made.encoded, NextRecordNumber(emission, pass), pass);
}

}  // namespace folio
