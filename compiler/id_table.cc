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

// Empties a vector and gives its memory back.
template <typename T>
void Release(std::vector<T>& v) {
  std::vector<T>().swap(v);
}

std::uint64_t EdgeKey(std::int32_t node, unsigned char byte) {
  return static_cast<std::uint64_t>(node) * 256u + byte + 1u;
}

}  // namespace

IdTable::IdTable() { growing_.push_back(GrowingNode{-1, 0, kNone}); }

std::int32_t IdTable::GrowingChild(std::int32_t node, unsigned char byte) const {
  if (edges_.empty()) return -1;
  const std::uint64_t key = EdgeKey(node, byte);
  const std::size_t mask = edges_.size() - 1;
  for (std::size_t at = Slot(key, mask);; at = (at + 1) & mask) {
    if (edges_[at].key == key) return edges_[at].child;
    if (edges_[at].key == 0) return -1;
  }
}

void IdTable::AddEdge(std::int32_t node, unsigned char byte, std::int32_t child) {
  auto place = [](std::vector<Edge>& edges, Edge edge) {
    const std::size_t mask = edges.size() - 1;
    std::size_t at = Slot(edge.key, mask);
    while (edges[at].key != 0) at = (at + 1) & mask;
    edges[at] = edge;
  };
  if (2 * (edgeCount_ + 1) > edges_.size()) {
    std::vector<Edge> grown(std::max<std::size_t>(64, 2 * edges_.size()));
    for (const Edge& edge : edges_) {
      if (edge.key != 0) place(grown, edge);
    }
    edges_ = std::move(grown);
  }
  place(edges_, Edge{EdgeKey(node, byte), child});
  ++edgeCount_;
}

void IdTable::Add(std::string_view id, int recordNumber) {
  if (id.empty()) return;
  if (id.size() >= kLongestText) {
    longIds_.try_emplace(FoldedText(id), static_cast<std::int32_t>(entries_.size()));
    entries_.push_back(Entry{recordNumber, static_cast<std::uint32_t>(id.size())});
    return;
  }
  if (linked_) Unlink();
  std::int32_t node = kRoot;
  for (std::size_t i = id.size(); i-- > 0;) {  // spelled backwards
    const unsigned char byte = Folded(id[i]);
    std::int32_t child = GrowingChild(node, byte);
    if (child < 0) {
      child = static_cast<std::int32_t>(growing_.size());
      growing_.push_back(GrowingNode{node, byte, kNone});
      AddEdge(node, byte, child);
    }
    node = child;
  }
  firstBytes_[Folded(id[0])] = true;
  if (growing_[node].entry == kNone) growing_[node].entry = static_cast<std::int32_t>(entries_.size());
  entries_.push_back(Entry{recordNumber, static_cast<std::uint32_t>(id.size())});
  longest_ = std::max(longest_, static_cast<std::uint32_t>(id.size()));
}

void IdTable::Link() const {
  if (linked_) return;
  linked_ = true;
  const std::size_t n = growing_.size();
  // Breadth-first numbers: the children of each node, taken in the order
  // of their parents' numbers and sorted by byte among themselves.
  std::vector<std::int32_t> kidStart(n + 1, 0);
  for (std::size_t v = 1; v < n; ++v) ++kidStart[static_cast<std::size_t>(growing_[v].parent) + 1];
  for (std::size_t u = 0; u < n; ++u) kidStart[u + 1] += kidStart[u];
  std::vector<std::int32_t> kids(n);
  {
    std::vector<std::int32_t> at(kidStart.begin(), kidStart.end() - 1);
    for (std::size_t v = 1; v < n; ++v) kids[static_cast<std::size_t>(at[static_cast<std::size_t>(growing_[v].parent)]++)] = static_cast<std::int32_t>(v);
  }
  std::vector<std::int32_t> order;
  order.reserve(n);
  order.push_back(kRoot);
  for (std::size_t i = 0; i < order.size(); ++i) {
    const std::size_t u = static_cast<std::size_t>(order[i]);
    auto first = kids.begin() + kidStart[u];
    auto last = kids.begin() + kidStart[u + 1];
    std::sort(first, last, [this](std::int32_t a, std::int32_t b) {
      return growing_[static_cast<std::size_t>(a)].byte < growing_[static_cast<std::size_t>(b)].byte;
    });
    order.insert(order.end(), first, last);
  }
  Release(kids);
  Release(kidStart);
  std::vector<std::int32_t> number(n, 0);
  for (std::size_t i = 0; i < n; ++i) number[static_cast<std::size_t>(order[i])] = static_cast<std::int32_t>(i);

  byte_.assign(n, 0);
  entry_.assign(n, kNone);
  std::vector<std::int32_t> children(n, 0);
  for (std::size_t v = 0; v < n; ++v) {
    const std::size_t b = static_cast<std::size_t>(number[v]);
    byte_[b] = growing_[v].byte;
    entry_[b] = growing_[v].entry;
    if (v != 0) ++children[static_cast<std::size_t>(number[static_cast<std::size_t>(growing_[v].parent)])];
  }
  Release(order);
  Release(number);
  Release(growing_);
  Release(edges_);
  edgeCount_ = 0;
  firstChild_.assign(n + 1, 1);
  for (std::size_t u = 0; u < n; ++u) firstChild_[u + 1] = firstChild_[u] + children[u];
  Release(children);

  // Failure links, shallower nodes first: a node's is found from its parent's.
  fail_.assign(n, kRoot);
  best_.assign(n, kNone);
  best_[kRoot] = entry_[kRoot];
  for (std::size_t u = 0; u < n; ++u) {
    for (std::int32_t v = firstChild_[u]; v < firstChild_[u + 1]; ++v) {
      const std::size_t vi = static_cast<std::size_t>(v);
      std::int32_t fail = kRoot;
      if (u != kRoot) {
        std::int32_t f = fail_[u];
        std::int32_t next = Child(f, byte_[vi]);
        while (next < 0 && f != kRoot) {
          f = fail_[static_cast<std::size_t>(f)];
          next = Child(f, byte_[vi]);
        }
        if (next >= 0) fail = next;
      }
      fail_[vi] = fail;
      best_[vi] = std::min(entry_[vi], best_[static_cast<std::size_t>(fail)]);
    }
  }
}

void IdTable::Unlink() {
  const std::size_t n = byte_.size();
  growing_.assign(n, GrowingNode{-1, 0, kNone});
  Release(edges_);
  edgeCount_ = 0;
  for (std::size_t u = 0; u < n; ++u) {
    growing_[u].entry = entry_[u];
    for (std::int32_t v = firstChild_[u]; v < firstChild_[u + 1]; ++v) {
      growing_[static_cast<std::size_t>(v)].parent = static_cast<std::int32_t>(u);
      growing_[static_cast<std::size_t>(v)].byte = byte_[static_cast<std::size_t>(v)];
      AddEdge(static_cast<std::int32_t>(u), byte_[static_cast<std::size_t>(v)], v);
    }
  }
  Release(byte_);
  Release(firstChild_);
  Release(fail_);
  Release(entry_);
  Release(best_);
  linked_ = false;
}

std::int32_t IdTable::Child(std::int32_t node, unsigned char byte) const {
  const std::size_t u = static_cast<std::size_t>(node);
  const std::uint8_t* first = byte_.data() + firstChild_[u];
  const std::uint8_t* last = byte_.data() + firstChild_[u + 1];
  const std::uint8_t* at = last - first > 8 ? std::lower_bound(first, last, byte) : first;
  while (at != last && *at < byte) ++at;
  return at != last && *at == byte ? static_cast<std::int32_t>(at - byte_.data()) : -1;
}

std::int32_t IdTable::Step(std::int32_t state, unsigned char byte) const {
  for (;;) {
    std::int32_t next = Child(state, byte);
    if (next >= 0) return next;
    if (state == kRoot) return kRoot;
    state = fail_[static_cast<std::size_t>(state)];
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
  if (word.empty() || longest_ == 0) return std::nullopt;
  Link();
  std::int32_t node = kRoot;
  for (std::size_t i = word.size(); i-- > 0 && node >= 0;) node = Child(node, Folded(word[i]));
  if (node < 0 || entry_[static_cast<std::size_t>(node)] == kNone) return std::nullopt;
  return entries_[static_cast<std::size_t>(entry_[static_cast<std::size_t>(node)])].recordNumber;
}

std::optional<IdTable::PrefixMatch> IdTable::FindPrefixOf(std::string_view text) const {
  return PrefixScan(*this, text).At(0);
}

std::optional<IdTable::PrefixMatch> IdTable::PrefixScan::At(std::size_t position) {
  if (position >= text_.size() || !table_.firstBytes_[Folded(text_[position])]) return std::nullopt;
  if (position < from_ || position >= to_) {
    // Read backwards from the longest ID's length ahead; each position with
    // that many bytes or more read after it is answered. A position asked
    // close after the last window gets a window of twice that length, so
    // the windows overlap by less than it and the text is read at most about
    // twice, however densely the positions asked lie; a lone position costs
    // one length.
    table_.Link();
    const std::size_t longest = table_.longest_;
    const std::size_t reach = position < to_ + longest ? 2 * longest : longest;
    const std::size_t end = text_.size() - position > reach ? position + reach : text_.size();
    from_ = position;
    to_ = end == text_.size() ? end : end - longest + 1;
    best_.resize(end - position);
    std::int32_t state = kRoot;
    for (std::size_t i = end; i-- > position;) {
      state = table_.Step(state, Folded(text_[i]));
      best_[i - position] = table_.best_[static_cast<std::size_t>(state)];
    }
  }
  return table_.Match(best_[position - from_]);
}

}  // namespace folio
