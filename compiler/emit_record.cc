// Record emission: required-field warnings, the two counts, progress lines and the record bytes.
#include "compiler/emit_record.h"

#include "folio/vocabulary.h"

namespace folio {

Bytes SerializeRecord(const ObjectRecord& record, const TextStore& store) {
  Bytes bytes;
  bytes.reserve(8 + IhdrLength(record.tabCount) + 16 + 2 * store.strings.size() + store.length + 1);
  WriteHeaderSection(bytes, record);
  WriteTextSections(bytes, store.strings);
  return bytes;
}

PreparedRecord PrepareRecord(ObjectRecord& record, const TextStore& store, int lineNumber, std::uint32_t seenFields,
                             Console& console) {
  const std::string kind(KindNames[record.kind]);
  for (int i = 0; i < kFieldCount; ++i) {
    if (FieldRequired(record.kind, i) && !(seenFields >> i & 1u) && record.pages != 0) {
      console.Print("   Warning (line %d): Required field %s missing from object %s\n", lineNumber,
                    std::string(FieldNames[i]).c_str(), kind.c_str());
    }
  }
  record.linkCount = LeadingLinks(record.links);
  record.tabCount = 0;
  while (record.tabCount < kMaxTabs && record.tabs[record.tabCount] >= 0) ++record.tabCount;
  return PreparedRecord{record.kind, record.x, record.y, record.w, record.h, record.compressed != 0,
                        SerializeRecord(record, store)};
}

void AppendPreparedRecord(Database& database, const std::string& outputPath, PreparedRecord record, int recordCounter,
                          int pass, const RunOptions& options, const PairStatistics* pairs, Console& console) {
  const std::string kind(KindNames[record.kind]);
  const bool compressed = record.compressed && pairs;
  if (!compressed && database.Full()) {
    console.Print("Can't create record %s.\n", outputPath.c_str());
    return;
  }
  if (!options.quietMode && pass != 0) {
    if (record.kind == kKindTextResource) {
      console.Print("  %d) Text Resource\n", recordCounter);
    } else {
      console.Print("  %d) Object Type %s at (%hd,%hd,%hd,%hd)\n", recordCounter, kind.c_str(), record.x, record.y,
                    record.w, record.h);
    }
  }
  if (compressed) {
    CompressRecord(database, outputPath, record.plain, *pairs, console);
  } else {
    // NOLINTNEXTLINE(bugprone-unused-return-value): only Full() is reported so far, not a refusal for size
    database.AppendRecord(std::move(record.plain));
  }
}

void EmitRecord(Database& database, const std::string& outputPath, ObjectRecord& record, const TextStore& store,
                int lineNumber, std::uint32_t seenFields, int recordCounter, int pass, const RunOptions& options,
                const PairStatistics* pairs, Console& console) {
  AppendPreparedRecord(database, outputPath, PrepareRecord(record, store, lineNumber, seenFields, console),
                       recordCounter, pass, options, pairs, console);
}

}  // namespace folio
