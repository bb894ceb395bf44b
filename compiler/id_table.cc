// Symbolic IDs and their record numbers: text-resource IDs first, then object IDs.
#include "compiler/id_table.h"

#include <algorithm>

#include "folio/keywords.h"

namespace folio {

namespace {

std::string Folded(std::string_view text) {
  std::string folded(text);
  for (char& c : folded) c = static_cast<char>(FoldCase(static_cast<unsigned char>(c)));
  return folded;
}

}  // namespace

void IdTable::Add(std::string_view id, int recordNumber) {
  std::size_t order = count_++;
  if (id.empty()) return;
  first_.try_emplace(Folded(id), Entry{order, recordNumber});
  auto at = std::lower_bound(lengths_.begin(), lengths_.end(), id.size());
  if (at == lengths_.end() || *at != id.size()) lengths_.insert(at, id.size());
}

std::optional<int> IdTable::Find(std::string_view word) const {
  if (word.empty()) return std::nullopt;
  auto it = first_.find(Folded(word));
  if (it == first_.end()) return std::nullopt;
  return it->second.recordNumber;
}

std::optional<IdTable::PrefixMatch> IdTable::FindPrefixOf(std::string_view text) const {
  std::optional<PrefixMatch> best;
  std::size_t bestOrder = 0;
  if (lengths_.empty()) return best;
  const std::string folded = Folded(text.substr(0, std::min(text.size(), lengths_.back())));
  std::string key;
  for (std::size_t length : lengths_) {
    if (length > folded.size()) break;
    key.assign(folded, 0, length);
    auto it = first_.find(key);
    if (it != first_.end() && (!best || it->second.order < bestOrder)) {
      best = PrefixMatch{length, it->second.recordNumber};
      bestOrder = it->second.order;
    }
  }
  return best;
}

}  // namespace folio
