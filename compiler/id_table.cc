// Symbolic IDs and their record numbers: text-resource IDs first, then object IDs.
#include "compiler/id_table.h"

#include <algorithm>

#include "folio/keywords.h"

namespace folio {

namespace {

unsigned char Folded(char c) { return FoldCase(static_cast<unsigned char>(c)); }

std::string FoldedText(std::string_view text) {
  std::string folded(text);
  for (char& c : folded) c = static_cast<char>(Folded(c));
  return folded;
}

std::size_t Slot(std::uint64_t key, std::size_t mask) {
  return static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ull) >> 32) & mask;
}

std::uint64_t EdgeKey(std::int32_t node, unsigned char byte) {
  return static_cast<std::uint64_t>(node) * 256u + byte + 1u;
}

}  // namespace

IdTable::IdTable() {
  Node root;
  root.parent = -1;
  root.depth = 0;
  root.byte = 0;
  nodes_.push_back(root);
}

std::int32_t IdTable::Child(std::int32_t node, unsigned char byte) const {
  if (edgeKeys_.empty()) return -1;
  const std::uint64_t key = EdgeKey(node, byte);
  const std::size_t mask = edgeKeys_.size() - 1;
  for (std::size_t at = Slot(key, mask);; at = (at + 1) & mask) {
    if (edgeKeys_[at] == key) return edgeChildren_[at];
    if (edgeKeys_[at] == 0) return -1;
  }
}

void IdTable::AddChild(std::int32_t node, unsigned char byte, std::int32_t child) {
  if (2 * (edgeCount_ + 1) > edgeKeys_.size()) {
    std::vector<std::uint64_t> keys(std::max<std::size_t>(64, 2 * edgeKeys_.size()), 0);
    std::vector<std::int32_t> children(keys.size(), -1);
    const std::size_t mask = keys.size() - 1;
    for (std::size_t i = 0; i < edgeKeys_.size(); ++i) {
      if (edgeKeys_[i] == 0) continue;
      std::size_t at = Slot(edgeKeys_[i], mask);
      while (keys[at] != 0) at = (at + 1) & mask;
      keys[at] = edgeKeys_[i];
      children[at] = edgeChildren_[i];
    }
    edgeKeys_ = std::move(keys);
    edgeChildren_ = std::move(children);
  }
  const std::uint64_t key = EdgeKey(node, byte);
  const std::size_t mask = edgeKeys_.size() - 1;
  std::size_t at = Slot(key, mask);
  while (edgeKeys_[at] != 0) at = (at + 1) & mask;
  edgeKeys_[at] = key;
  edgeChildren_[at] = child;
  ++edgeCount_;
}

void IdTable::Add(std::string_view id, int recordNumber) {
  if (id.empty()) return;
  if (id.size() >= kLongestText) {
    longIds_.try_emplace(FoldedText(id), static_cast<std::int32_t>(entries_.size()));
    entries_.push_back(Entry{recordNumber, static_cast<std::uint32_t>(id.size())});
    return;
  }
  std::int32_t node = kRoot;
  for (std::size_t i = id.size(); i-- > 0;) {  // spelled backwards
    const unsigned char byte = Folded(id[i]);
    std::int32_t child = Child(node, byte);
    if (child < 0) {
      child = static_cast<std::int32_t>(nodes_.size());
      nodes_.push_back(Node{node, kRoot, kNone, kNone, nodes_[node].depth + 1, byte});
      AddChild(node, byte, child);
    }
    node = child;
  }
  if (nodes_[node].entry == kNone) nodes_[node].entry = static_cast<std::int32_t>(entries_.size());
  entries_.push_back(Entry{recordNumber, static_cast<std::uint32_t>(id.size())});
  longest_ = std::max(longest_, static_cast<std::uint32_t>(id.size()));
  linked_ = false;
}

void IdTable::Link() const {
  if (linked_) return;
  linked_ = true;
  // Shallower nodes first: a node's failure link is found from its parent's.
  std::vector<std::int32_t> order(nodes_.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = static_cast<std::int32_t>(i);
  std::stable_sort(order.begin(), order.end(),
                   [this](std::int32_t a, std::int32_t b) { return nodes_[a].depth < nodes_[b].depth; });
  for (std::int32_t v : order) {
    Node& node = nodes_[v];
    if (v == kRoot) {
      node.best = node.entry;
      continue;
    }
    std::int32_t fail = kRoot;
    if (node.parent != kRoot) {
      std::int32_t f = nodes_[node.parent].fail;
      std::int32_t next = Child(f, node.byte);
      while (next < 0 && f != kRoot) {
        f = nodes_[f].fail;
        next = Child(f, node.byte);
      }
      if (next >= 0 && next != v) fail = next;
    }
    node.fail = fail;
    node.best = std::min(node.entry, nodes_[fail].best);
  }
}

std::int32_t IdTable::Step(std::int32_t state, unsigned char byte) const {
  for (;;) {
    std::int32_t next = Child(state, byte);
    if (next >= 0) return next;
    if (state == kRoot) return kRoot;
    state = nodes_[state].fail;
  }
}

std::optional<IdTable::PrefixMatch> IdTable::Match(std::int32_t entry) const {
  if (entry == kNone) return std::nullopt;
  const Entry& e = entries_[static_cast<std::size_t>(entry)];
  return PrefixMatch{e.length, e.recordNumber};
}

std::optional<int> IdTable::Find(std::string_view word) const {
  if (word.size() >= kLongestText) {
    auto it = longIds_.find(FoldedText(word));
    if (it == longIds_.end()) return std::nullopt;
    return entries_[static_cast<std::size_t>(it->second)].recordNumber;
  }
  std::int32_t node = kRoot;
  for (std::size_t i = word.size(); i-- > 0 && node >= 0;) node = Child(node, Folded(word[i]));
  if (word.empty() || node < 0 || nodes_[node].entry == kNone) return std::nullopt;
  return entries_[static_cast<std::size_t>(nodes_[node].entry)].recordNumber;
}

std::optional<IdTable::PrefixMatch> IdTable::FindPrefixOf(std::string_view text) const {
  return PrefixScan(*this, text).At(0);
}

std::optional<IdTable::PrefixMatch> IdTable::PrefixScan::At(std::size_t position) {
  if (position >= text_.size() || table_.longest_ == 0) return std::nullopt;
  if (position < from_ || position >= to_) {
    // Read backwards from twice the longest ID ahead: every position that
    // has the longest ID's length or more read after it is answered, so the
    // windows read overlap by less than that length and the text is read at
    // most about twice, however the positions asked are spread.
    table_.Link();
    const std::size_t longest = table_.longest_;
    const std::size_t end = text_.size() - position > 2 * longest ? position + 2 * longest : text_.size();
    from_ = position;
    to_ = end == text_.size() ? end : end - longest + 1;
    best_.resize(end - position);
    std::int32_t state = kRoot;
    for (std::size_t i = end; i-- > position;) {
      state = table_.Step(state, Folded(text_[i]));
      best_[i - position] = table_.nodes_[state].best;
    }
  }
  return table_.Match(best_[position - from_]);
}

}  // namespace folio
