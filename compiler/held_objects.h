// Objects of the objects pass read ahead by the text-resource pass, kept with what they reported until it writes them.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "compiler/emit_record.h"
#include "compiler/messages.h"
#include "compiler/symbol_table.h"
#include "container/pdb_container.h"

namespace folio {

// The objects of the objects pass that the text-resource pass reads in full,
// as their bodies might end elsewhere than they did in the scanning pass:
// what each reports and the record it makes, kept as it is read for the
// objects pass to write in its place, so that it is not read twice. An
// object is kept whole or not at all; once the texts kept pass the limit, no
// more objects are kept, and the objects pass reads those itself.
class HeldObjects : public DiagnosticSink {
 public:
  explicit HeldObjects(std::size_t limit) : limit_(limit) {}
  void Report(Diagnostic diagnostic) override;
  // What is reported from here on is the object's of that index, the next to be kept.
  void Begin(std::size_t index);
  // Lets the object begun go, and what it reported.
  void Drop();
  // Keeps the object begun with a copy of its record, unless too much was reported.
  void Keep(const RoomRecord& record, RecordSymbol symbol);
  // In the objects pass, asked for the indexes in rising order: whether the
  // object of that index is the next kept.
  bool Holds(std::size_t index) const { return next_ < objects_.size() && objects_[next_].index == index; }

  // The next kept object, as the objects pass writes it.
  struct PlayedBack {
    RecordHead head;
    ByteSpan bytes;
    bool encoded;
    RecordSymbol symbol;
  };
  // Hands what the next kept object reported to sink, and gives its record.
  PlayedBack PlayBack(DiagnosticSink& sink);

 private:
  struct Held {
    std::size_t index;    // in the source's objects
    std::size_t saidEnd;  // what it reported ends there in said_
    RecordHead head;
    bool encoded;
    RecordSymbol symbol;
  };
  std::size_t limit_;
  bool full_ = false;
  std::size_t size_ = 0;  // the bytes of the texts kept
  std::vector<Diagnostic> said_;
  std::vector<Held> objects_;
  RecordBlocks bytes_;  // each kept object's record, in the order of objects_
  std::size_t openIndex_ = 0;
  std::size_t openFrom_ = 0;
  std::size_t next_ = 0;  // the next to be played back
  std::size_t playedTo_ = 0;
};

}  // namespace folio
