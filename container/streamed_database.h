// A database written to its file as its records are made, its header and record list filled in last.
#pragma once

#include <cstddef>
#include <cstdint>

#include "container/pdb_container.h"
#include "container/pending_file.h"

namespace folio {

// The header and record list lead the file but are known only once every
// record is: room for them is written first, as many entries as records are
// expected, then each record as it comes, and at the end the room is filled
// in. A large database is then never held in memory whole.
class StreamedDatabase {
 public:
  // file is to be Rewritable.
  explicit StreamedDatabase(PendingFile& file) : file_(file) {}
  StreamedDatabase(const StreamedDatabase&) = delete;
  StreamedDatabase& operator=(const StreamedDatabase&) = delete;

  // Writes room for the header and record list of that many records; called
  // before the first record, at most once.
  void Begin(std::size_t expectedRecords);
  // Writes the next record, after the ones before.
  void Add(ByteSpan record);
  // Writes the header and record list of database, whose records were each
  // handed to Add in order, into the room. Should they not fill it exactly
  // (as many records as were expected, no more or fewer), the file is
  // written anew, with the records read back from it. False when a write or
  // that read failed.
  bool Finish(const Database& database);

 private:
  PendingFile& file_;
  std::size_t room_ = 0;  // the bytes before the first record
};

}  // namespace folio
