// A database written to its file as its records are made, its header and record list filled in last.
#include "container/streamed_database.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string>

namespace folio {

void StreamedDatabase::Begin(std::size_t expectedRecords) {
  room_ = kEmptyDatabaseSize + kRecordEntrySize * expectedRecords;
  // Written from a few zeros over and over: the room is up to half a megabyte.
  static constexpr std::array<char, 4096> kZeros{};
  for (std::size_t left = room_; left > 0;) {
    const std::size_t n = std::min(left, kZeros.size());
    (void)file_.Write(std::string_view(kZeros.data(), n));  // a failure shows at Finish
    left -= n;
  }
}

void StreamedDatabase::Add(ByteSpan record) { (void)file_.Write(AsText(record)); }

bool StreamedDatabase::Finish(const Database& database) {
  const Bytes head = database.HeaderAndRecordList();
  if (head.size() == room_) return file_.WriteAt(0, AsText(head));
  const std::optional<std::string> records = file_.ReadAt(room_, static_cast<std::size_t>(database.DataSize()));
  return records && file_.Restart() && file_.Write(AsText(head)) && file_.Write(*records);
}

}  // namespace folio
