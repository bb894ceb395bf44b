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

// FNV-1a over the folded bytes, a byte at a time, so that the hash of each
// prefix of a text comes on the way to the next.
constexpr std::uint64_t kHashStart = 14695981039346656037u;
std::uint64_t HashStep(std::uint64_t hash, unsigned char folded) { return (hash ^ folded) * 1099511628211u; }

// The first eight folded bytes of a key as one number, built a byte at a
// time beside the hash: byte i in bits 8i to 8i + 7, missing bytes 0. Two
// keys of the same length, at most eight bytes, are equal when their heads
// are; a longer key may begin with the eight bytes of a shorter one.
std::uint64_t HeadStep(std::uint64_t head, std::size_t i, unsigned char folded) {
  return i < 8 ? head | std::uint64_t{folded} << (8 * i) : head;
}

// The hash and head of a whole key, its bytes folded (folding a folded byte
// leaves it as it is).
struct KeyHash {
  std::uint64_t hash = kHashStart;
  std::uint64_t head = 0;
};
KeyHash HashOf(std::string_view key) {
  KeyHash h;
  for (std::size_t i = 0; i < key.size(); ++i) {
    const unsigned char folded = Folded(key[i]);
    h.hash = HashStep(h.hash, folded);
    h.head = HeadStep(h.head, i, folded);
  }
  return h;
}

// The slot a hash names, from all its bits.
std::size_t SlotOf(std::uint64_t hash, std::size_t mask) {
  std::uint64_t mixed = (hash ^ hash >> 29) * 0x9E3779B97F4A7C15u;
  return static_cast<std::size_t>(mixed ^ mixed >> 32) & mask;
}

// Empties a vector and gives its memory back.
template <typename T>
void Release(std::vector<T>& v) {
  std::vector<T>().swap(v);
}

}  // namespace

void IdTable::Reserve(std::size_t idCount) { entries_.reserve(idCount); }

void IdTable::Add(std::string_view id, int recordNumber) {
  if (id.empty()) return;
  const auto entry = static_cast<std::int32_t>(entries_.size());
  entries_.push_back(Entry{recordNumber, static_cast<std::uint32_t>(id.size()), folded_.size()});
  if (id.size() >= kLongestText) {
    longIds_.try_emplace(FoldedText(id), entry);
    return;
  }
  // Copied whole, then folded where it lies: a byte pushed at a time costs a size check for each.
  const std::size_t at = folded_.size();
  folded_.append(id);
  for (char* c = folded_.data() + at; c != folded_.data() + folded_.size(); ++c) *c = static_cast<char>(Folded(*c));
  firstBytes_[Folded(id[0])] = true;
  longest_ = std::max(longest_, static_cast<std::uint32_t>(id.size()));
  built_ = false;
}

void IdTable::BuildForLookup() const {
  Build();
  if (!hashed_) return;
  if (hashedSteps_ > kStepsPerLookup * hashedLookups_ + kStepsMargin) {
    hashed_ = false;
    BuildAutomaton();
    return;
  }
  ++hashedLookups_;
}

void IdTable::Build() const {
  if (built_) return;
  built_ = true;
  hashedSteps_ = hashedLookups_ = 0;
  hashed_ = longest_ <= kLongestHashed && entries_.size() < kMostHashedEntries && BuildHashTable();
  if (hashed_) {
    // The automaton of an earlier build is let go.
    for (auto* v : {&firstChild_, &fail_, &entry_, &best_}) Release(*v);
    Release(byte_);
  } else {
    BuildAutomaton();
  }
}

bool IdTable::BuildHashTable() const {
  std::size_t count = 0;
  for (const Entry& e : entries_) count += e.length < kLongestText ? 1 : 0;
  std::size_t size = 16;  // at least twice as many slots as IDs, so that most sit where their hash points
  while (size < 2 * count) size *= 2;
  slots_.assign(size, Slot{});
  hashedLengths_ = 0;
  const std::size_t mask = size - 1;
  for (std::size_t k = 0; k < entries_.size(); ++k) {
    const Entry& e = entries_[k];
    if (e.length >= kLongestText) continue;
    const std::string_view key = std::string_view(folded_).substr(e.keyAt, e.length);
    const auto [hash, head] = HashOf(key);
    bool placed = false;
    std::size_t slot = SlotOf(hash, mask);
    for (std::size_t probe = 0; probe < kMostProbes && !placed; ++probe, slot = (slot + 1) & mask) {
      Slot& at = slots_[slot];
      if (at.entryAndLength == 0) {
        at = Slot{head, static_cast<std::uint32_t>(k + 1) << kLengthBits | e.length, e.recordNumber};
        placed = true;
      } else if (at.head == head && at.Length() == e.length &&
                 std::string_view(folded_).substr(entries_[at.EntryPlusOne() - 1].keyAt, e.length) == key) {
        placed = true;  // an equal ID came first and is the one found
      }
    }
    if (!placed) {
      Release(slots_);
      return false;
    }
    hashedLengths_ |= 1u << e.length;
  }
  return true;
}

const IdTable::Slot* IdTable::HashedSlot(std::uint64_t hash, std::uint64_t head, std::string_view text) const {
  const std::size_t mask = slots_.size() - 1;
  std::size_t slot = SlotOf(hash, mask);
  for (std::size_t probe = 0; probe < kMostProbes; ++probe, slot = (slot + 1) & mask) {
    ++hashedSteps_;
    const Slot& at = slots_[slot];
    if (at.entryAndLength == 0) return nullptr;
    if (at.head != head || at.Length() != text.size()) continue;
    if (text.size() <= 8) return &at;  // equal heads and lengths, so equal IDs
    // A longer ID: the bytes past the head.
    const Entry& e = entries_[at.EntryPlusOne() - 1];
    hashedSteps_ += text.size();
    bool equal = true;
    for (std::size_t i = 8; i < text.size() && equal; ++i) {
      equal = Folded(text[i]) == static_cast<unsigned char>(folded_[e.keyAt + i]);
    }
    if (equal) return &at;
  }
  return nullptr;
}

std::optional<IdTable::PrefixMatch> IdTable::HashedPrefix(std::string_view text) const {
  const Slot* best = nullptr;
  std::size_t bestLength = 0;
  std::uint64_t hash = kHashStart;
  std::uint64_t head = 0;
  const std::size_t most = std::min<std::size_t>(longest_, text.size());
  hashedSteps_ += most;
  for (std::size_t n = 1; n <= most; ++n) {
    const unsigned char folded = Folded(text[n - 1]);
    hash = HashStep(hash, folded);
    head = HeadStep(head, n - 1, folded);
    if ((hashedLengths_ >> n & 1u) == 0) continue;
    const Slot* found = HashedSlot(hash, head, text.substr(0, n));
    if (found && (!best || found->EntryPlusOne() < best->EntryPlusOne())) {  // the entry added first
      best = found;
      bestLength = n;
    }
  }
  if (!best) return std::nullopt;
  return PrefixMatch{bestLength, best->recordNumber};
}

void IdTable::BuildAutomaton() const {
  Release(slots_);  // the hash table of an earlier build
  // The folded IDs where they stand, each spelled backwards in place.
  std::string spelled = folded_;
  std::vector<Key> keys;
  for (std::size_t k = 0; k < entries_.size(); ++k) {
    const Entry& e = entries_[k];
    if (e.length >= kLongestText) continue;
    const auto first = spelled.begin() + static_cast<std::ptrdiff_t>(e.keyAt);
    std::reverse(first, first + e.length);
    keys.push_back(Key{std::string_view(spelled).substr(e.keyAt, e.length), static_cast<std::int32_t>(k)});
  }
  std::vector<GrowingNode> growing = GrowTrie(keys);
  Release(keys);  // the trie spells them
  std::string().swap(spelled);
  LayOut(growing);
  LinkFailures();
}

// The trie grows from the IDs in sorted order: each shares the path of the
// one before it as far as they agree, so no lookups are needed, and of
// equal IDs the first entry comes first.
std::vector<IdTable::GrowingNode> IdTable::GrowTrie(const std::vector<Key>& keys) {
  std::vector<GrowingNode> growing{GrowingNode{-1, 0, kNone}};
  growing.reserve(keys.size() * 2 + 1);
  {
    // Sorted by the first eight bytes packed into one number (most IDs are
    // no longer), the rest of the key only where those agree.
    struct SortKey {
      std::uint64_t head;
      std::int32_t key;
    };
    std::vector<SortKey> sorted(keys.size());
    for (std::size_t k = 0; k < sorted.size(); ++k) {
      sorted[k] = SortKey{PackedHead(keys[k].backwards), static_cast<std::int32_t>(k)};
    }
    std::sort(sorted.begin(), sorted.end(), [&keys](const SortKey& a, const SortKey& b) {
      if (a.head != b.head) return a.head < b.head;
      const Key& x = keys[static_cast<std::size_t>(a.key)];
      const Key& y = keys[static_cast<std::size_t>(b.key)];
      const int order = x.backwards.compare(y.backwards);
      return order != 0 ? order < 0 : x.entry < y.entry;
    });
    std::vector<std::int32_t> path{kRoot};  // the nodes of the previous ID's spelling
    const std::string_view* previous = nullptr;
    for (const SortKey& sortKey : sorted) {
      const Key& key = keys[static_cast<std::size_t>(sortKey.key)];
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
  return growing;
}

// Lays the trie out for lookups, and lets the growing one go.
void IdTable::LayOut(std::vector<GrowingNode>& growing) const {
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
}

// Failure links, shallower nodes first: a node's is found from its parent's.
void IdTable::LinkFailures() const {
  const std::size_t n = byte_.size();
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
  if (word.empty() || word.size() > longest_) return std::nullopt;
  BuildForLookup();
  if (hashed_) {
    const auto [hash, head] = HashOf(word);
    const Slot* found = HashedSlot(hash, head, word);
    if (!found) return std::nullopt;
    return found->recordNumber;
  }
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
  if (!table_.built_ || table_.hashed_) {  // the automaton, once built, needs no look at the budget
    table_.BuildForLookup();
    if (table_.hashed_) return table_.HashedPrefix(text_.substr(position));
  }
  if (position < from_ || position >= to_) {
    // Read backwards from the longest ID's length ahead; each position with
    // that many bytes or more read after it is answered. A position asked
    // close after the last window gets a window of twice that length, so
    // the windows overlap by less than it and the text is read at most about
    // twice, however densely the positions asked lie; a lone position costs
    // one length.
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
