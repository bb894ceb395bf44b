// Objects of the objects pass read ahead by the text-resource pass, kept with what they reported until it writes them.
#include "compiler/held_objects.h"

namespace folio {

void HeldObjects::Report(Diagnostic diagnostic) {
  if (full_ || diagnostic.text.size() > limit_ - size_) {
    full_ = true;
    return;
  }
  size_ += diagnostic.text.size();
  said_.push_back(std::move(diagnostic));
}

void HeldObjects::Begin(std::size_t index) {
  openIndex_ = index;
  openFrom_ = said_.size();
}

void HeldObjects::Drop() {
  for (std::size_t i = openFrom_; i < said_.size(); ++i) size_ -= said_[i].text.size();
  said_.resize(openFrom_);
}

void HeldObjects::Keep(const RoomRecord& record, RecordSymbol symbol) {
  if (full_) return Drop();
  objects_.push_back({openIndex_, said_.size(), record.head, record.encoded, std::move(symbol)});
  bytes_.Add(record.bytes);
}

HeldObjects::PlayedBack HeldObjects::PlayBack(DiagnosticSink& sink) {
  Held& held = objects_[next_];
  for (; playedTo_ < held.saidEnd; ++playedTo_) sink.Report(std::move(said_[playedTo_]));
  return {held.head, bytes_.At(next_++), held.encoded, std::move(held.symbol)};
}

}  // namespace folio
