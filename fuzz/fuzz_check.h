// Checks and a console shared by the fuzz targets: a failed expectation aborts, so libFuzzer keeps the input.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "container/pdb_container.h"
#include "folio/console.h"
#include "folio/format.h"

namespace folio::fuzz {

// Databases built while fuzzing take this many records, so that short inputs
// reach a full database.
constexpr std::size_t kRecordLimit = 300;

inline void Expect(bool condition, const char* what) {
  if (condition) return;
  std::fprintf(stderr, "fuzz expectation failed: %s\n", what);
  std::abort();
}

inline bool SameBytes(ByteSpan a, ByteSpan b) { return std::equal(a.begin(), a.end(), b.begin(), b.end()); }

// A console that keeps no output, only how much of it there was, and answers
// prompts from a list of lines (then the end of the input).
class QuietConsole : public Console {
 public:
  explicit QuietConsole(std::vector<std::string> answers = {}) : answers_(std::move(answers)) {}
  void Write(std::string_view text) override {
    ++writes_;
    bytes_ += text.size();
  }
  bool ReadLine(std::string& answer) override {
    answer.clear();
    if (asked_ >= answers_.size()) return false;
    answer = answers_[asked_++];
    return true;
  }
  std::size_t Writes() const { return writes_; }
  std::size_t Asked() const { return asked_; }

 private:
  std::vector<std::string> answers_;
  std::size_t asked_ = 0;
  std::size_t writes_ = 0;
  std::size_t bytes_ = 0;
};

// The records a file's bytes can describe: every entry of the record list
// that starts within the file, and one more. Every record after those has
// its entry wholly past the end, reads as no bytes and is listed as the one
// before it was: an unknown object. Walking them all would make the cost
// follow the count in the header rather than the input (lister tests cover
// that tail).
inline std::size_t RecordsTheFileCanHold(std::size_t fileSize, std::size_t claimed) {
  using folio::kRecordEntrySize, folio::kRecordListOffset;
  const std::size_t entries =
      fileSize > kRecordListOffset ? (fileSize - kRecordListOffset + kRecordEntrySize - 1) / kRecordEntrySize : 0;
  return std::min(claimed, entries + 1);
}

// Checks the header and record list of the database's file image without
// laying out the records: the count of records, the two codes, and every
// record's offset right behind the one before, so that each record reads
// back from the image as the bytes the database holds.
inline void ExpectImageHeader(const Database& database) {
  const Bytes head = database.HeaderAndRecordList();
  const DatabaseHeader header = ReadDatabaseHeader(head);
  Expect(database.RecordCount() <= kMaxRecords, "at most 65,535 records");
  Expect(header.recordCount == database.RecordCount(), "the header counts every record");
  Expect(header.creatorCode == kCreatorCode && header.typeCode == kTypeCode, "creator and type codes");
  Expect(head.size() == kEmptyDatabaseSize + kRecordEntrySize * database.RecordCount(), "room for the record list");
  std::uint64_t offset = head.size();
  ByteReader in{head};
  for (std::size_t i = 0; i < database.RecordCount(); ++i) {
    in.Seek(kRecordListOffset + kRecordEntrySize * i);
    Expect(GetBE32(in) == offset, "each record right behind the one before");
    offset += database.Record(i).size();
  }
  Expect(offset <= 0xFFFFFFFFu, "every offset within 32 bits");
}

}  // namespace folio::fuzz
