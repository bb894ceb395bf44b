// Symbolic IDs and their record numbers: text-resource IDs first, then object IDs.
#include "compiler/id_table.h"

#include <algorithm>

#include "folio/case_fold.h"

namespace folio {

namespace {

unsigned char Folded(char c) { return FoldCase(static_cast<unsigned char>(c)); }

std::string FoldedText(std::string_view text) {
  std::string folded(text);
  for (char& c : folded) c = static_cast<char>(Folded(c));
  return folded;
}

// The first eight bytes of key as one number, the first byte the most
// significant and missing bytes 0: numbers in order are keys in order, and
// keys whose numbers are equal are told apart by the bytes that follow.
std::uint64_t PackedHead(std::string_view key) {
  std::uint64_t head = 0;
  for (std::size_t i = 0; i < 8; ++i) {
    head = head << 8 | (i < key.size() ? static_cast<unsigned char>(key[i]) : 0u);
  }
  return head;
}

// Empties a vector and gives its memory back.
template <typename T>
void Release(std::vector<T>& v) {
  std::vector<T>().swap(v);
}

}  // namespace

void IdTable::Reserve(std::size_t idCount) {
  entries_.reserve(idCount);
  if (!linked_) keys_.reserve(idCount);
}

void IdTable::Add(std::string_view id, int recordNumber) {
  if (id.empty()) return;
  const auto entry = static_cast<std::int32_t>(entries_.size());
  entries_.push_back(Entry{recordNumber, static_cast<std::uint32_t>(id.size())});
  if (id.size() >= kLongestText) {
    longIds_.try_emplace(FoldedText(id), entry);
    return;
  }
  if (linked_ && keys_.empty()) RecoverKeys();
  std::string backwards = FoldedText(id);
  std::reverse(backwards.begin(), backwards.end());
  keys_.push_back(Key{std::move(backwards), entry});
  firstBytes_[Folded(id[0])] = true;
  longest_ = std::max(longest_, static_cast<std::uint32_t>(id.size()));
  linked_ = false;
}

void IdTable::Link() const {
  if (linked_) return;
  linked_ = true;
  // The trie grows from the IDs in sorted order: each shares the path of the
  // one before it as far as they agree, so no lookups are needed, and of
  // equal IDs the first entry comes first.
  std::vector<GrowingNode> growing{GrowingNode{-1, 0, kNone}};
  growing.reserve(keys_.size() * 2 + 1);
  {
    // Sorted by the first eight bytes packed into one number (most IDs are
    // no longer), the rest of the key only where those agree.
    struct SortKey {
      std::uint64_t head;
      std::int32_t key;
    };
    std::vector<SortKey> sorted(keys_.size());
    for (std::size_t k = 0; k < sorted.size(); ++k) {
      sorted[k] = SortKey{PackedHead(keys_[k].backwards), static_cast<std::int32_t>(k)};
    }
    std::sort(sorted.begin(), sorted.end(), [this](const SortKey& a, const SortKey& b) {
      if (a.head != b.head) return a.head < b.head;
      const Key& x = keys_[static_cast<std::size_t>(a.key)];
      const Key& y = keys_[static_cast<std::size_t>(b.key)];
      const int order = std::string_view(x.backwards).compare(y.backwards);
      return order != 0 ? order < 0 : x.entry < y.entry;
    });
    std::vector<std::int32_t> path{kRoot};  // the nodes of the previous ID's spelling
    const std::string* previous = nullptr;
    for (const SortKey& sortKey : sorted) {
      const Key& key = keys_[static_cast<std::size_t>(sortKey.key)];
      std::size_t shared = 0;
      if (previous) {
        while (shared < previous->size() && shared < key.backwards.size() &&
               (*previous)[shared] == key.backwards[shared]) {
          ++shared;
        }
      }
      path.resize(shared + 1);
      for (std::size_t i = shared; i < key.backwards.size(); ++i) {
        path.push_back(static_cast<std::int32_t>(growing.size()));
        growing.push_back(GrowingNode{path[i], static_cast<std::uint8_t>(key.backwards[i]), kNone});
      }
      GrowingNode& end = growing[static_cast<std::size_t>(path.back())];
      if (end.entry == kNone) end.entry = key.entry;
      previous = &key.backwards;
    }
  }
  Release(keys_);  // the trie spells them; RecoverKeys reads them back
  const std::size_t n = growing.size();
  // Breadth-first numbers: the children of each node, taken in the order
  // of their parents' numbers and sorted by byte among themselves.
  std::vector<std::int32_t> kidStart(n + 1, 0);
  for (std::size_t v = 1; v < n; ++v) ++kidStart[static_cast<std::size_t>(growing[v].parent) + 1];
  for (std::size_t u = 0; u < n; ++u) kidStart[u + 1] += kidStart[u];
  std::vector<std::int32_t> kids(n);
  {
    std::vector<std::int32_t> at(kidStart.begin(), kidStart.end() - 1);
    for (std::size_t v = 1; v < n; ++v)
      kids[static_cast<std::size_t>(at[static_cast<std::size_t>(growing[v].parent)]++)] = static_cast<std::int32_t>(v);
  }
  std::vector<std::int32_t> order;
  order.reserve(n);
  order.push_back(kRoot);
  for (std::size_t i = 0; i < order.size(); ++i) {
    const std::size_t u = static_cast<std::size_t>(order[i]);
    // Children were made in the order of their bytes, so each bucket is sorted.
    order.insert(order.end(), kids.begin() + kidStart[u], kids.begin() + kidStart[u + 1]);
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
    byte_[b] = growing[v].byte;
    entry_[b] = growing[v].entry;
    if (v != 0) ++children[static_cast<std::size_t>(number[static_cast<std::size_t>(growing[v].parent)])];
  }
  Release(order);
  Release(number);
  Release(growing);
  firstChild_.assign(n + 1, 1);
  for (std::size_t u = 0; u < n; ++u) firstChild_[u + 1] = firstChild_[u] + children[u];
  Release(children);
  rootChild_.fill(-1);
  for (std::int32_t v = firstChild_[kRoot]; v < firstChild_[kRoot + 1]; ++v)
    rootChild_[byte_[static_cast<std::size_t>(v)]] = v;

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

void IdTable::RecoverKeys() {
  struct Visit {
    std::int32_t node;
    std::size_t depth;
  };
  std::vector<Visit> stack{{kRoot, 0}};
  std::string path;
  while (!stack.empty()) {
    const Visit visit = stack.back();
    stack.pop_back();
    const std::size_t u = static_cast<std::size_t>(visit.node);
    path.resize(visit.depth);
    if (visit.node != kRoot) path.back() = static_cast<char>(byte_[u]);
    if (entry_[u] != kNone) keys_.push_back(Key{path, entry_[u]});
    for (std::int32_t v = firstChild_[u]; v < firstChild_[u + 1]; ++v) stack.push_back({v, visit.depth + 1});
  }
}

std::int32_t IdTable::Child(std::int32_t node, unsigned char byte) const {
  if (node == kRoot) return rootChild_[byte];
  const std::size_t u = static_cast<std::size_t>(node);
  const std::uint8_t* first = byte_.data() + firstChild_[u];
  const std::uint8_t* last = byte_.data() + firstChild_[u + 1];
  if (first == last || byte < *first) return -1;
  // Children often spell a run of bytes with none missing (the digits of
  // numbered IDs): then the byte's place in the run is its place among them.
  const std::size_t offset = static_cast<std::size_t>(byte - *first);
  if (offset < static_cast<std::size_t>(last - first) && first[offset] == byte) {
    return static_cast<std::int32_t>(first + offset - byte_.data());
  }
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
