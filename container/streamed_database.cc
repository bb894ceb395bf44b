// A database written to its file as its records are made, its header and record list filled in last.
#include "container/streamed_database.h"

#include <optional>
#include <string>

namespace folio {

void StreamedDatabase::Begin(std::size_t expectedRecords) {
  room_ = kEmptyDatabaseSize + kRecordEntrySize * expectedRecords;
  (void)file_.Write(std::string(room_, '\0'));  // a failure shows at Finish
}

void StreamedDatabase::Add(ByteSpan record) {
  recordBytes_ += record.size();
  (void)file_.Write(AsText(record));
}

bool StreamedDatabase::Finish(const Database& database) {
  const Bytes head = database.HeaderAndRecordList();
  if (head.size() == room_) return file_.WriteAt(0, AsText(head));
  const std::optional<std::string> records = file_.ReadAt(room_, static_cast<std::size_t>(recordBytes_));
  return records && file_.Restart() && file_.Write(AsText(head)) && file_.Write(*records);
}

}  // namespace folio
