// Symbolic IDs and their record numbers: text-resource IDs first, then object IDs.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace folio {

// Entries are searched from the first and the first match wins, so of two
// equal IDs the one entered first is found. Every ID short enough to stand in
// a text is kept case-folded, and looked up one of two ways, chosen when the
// first lookup after an Add builds the table for them. When no ID is longer
// than kLongestHashed, by hashing: a position of a text is answered by
// hashing its first bytes once, up to the longest ID, and looking up each
// prefix whose length some ID has. Otherwise, and when the hash table cannot
// place an ID near the slot its hash names (a hostile choice of IDs), through
// the IDs spelled backwards in a trie with failure links (an Aho-Corasick
// automaton): reading a text backwards, the automaton's state at a position
// names every ID that begins there, so the IDs that begin a text are found at
// every position of it in one pass, however long the IDs are and however many
// of them are prefixes of one another. IDs too long to stand in any text are
// kept apart, for whole-word lookups only.
class IdTable {
 public:
  // Room for that many IDs, when the count is known beforehand.
  void Reserve(std::size_t idCount);
  void Add(std::string_view id, int recordNumber);

  // Whether no ID can begin a text.
  bool Empty() const { return longest_ == 0; }

  // Whether lookups go by hashing rather than through the automaton, as the
  // first lookup after an Add decides; for tests.
  bool Hashed() const {
    Build();
    return hashed_;
  }

  // The record number of the first entry equal to word, ignoring case.
  std::optional<int> Find(std::string_view word) const;

  // No text to be searched for prefixes is this long: a quoted piece is
  // stored only below this size. Longer IDs are not found by prefix.
  static constexpr std::size_t kLongestText = 31900;

  struct PrefixMatch {
    std::size_t length;  // characters of text that the ID covers
    int recordNumber;
  };
  // The first entry whose whole ID begins text, ignoring case.
  std::optional<PrefixMatch> FindPrefixOf(std::string_view text) const;

  // Answers FindPrefixOf for positions of one text taken in rising order, at
  // a cost linear in the length of the text whatever the positions asked.
  class PrefixScan {
   public:
    PrefixScan(const IdTable& table, std::string_view text) : table_(table), text_(text) {}
    // FindPrefixOf(text.substr(position)); position must not fall below the last one asked.
    std::optional<PrefixMatch> At(std::size_t position);

   private:
    const IdTable& table_;
    std::string_view text_;
    std::size_t from_ = 0;  // the positions from_ to to_ - 1 are answered in best_
    std::size_t to_ = 0;
    std::vector<std::int32_t> best_;  // per position: the first entry that begins there, or kNone
  };

 private:
  static constexpr std::int32_t kRoot = 0;
  static constexpr std::int32_t kNone = INT32_MAX;

  struct Entry {
    int recordNumber;
    std::uint32_t length;
    std::size_t keyAt;  // where its folded spelling starts in folded_ (unused for an ID too long for a text)
  };

  // The hash table's way.
  static constexpr std::uint32_t kLongestHashed = 16;
  static constexpr std::size_t kMostProbes = 32;  // an ID sits at most this many slots on from its hash's
  // A slot answers for an ID of at most eight bytes by itself: a lookup
  // reads no more than the slots it probes, one cache line most often. The
  // length tells an ID from a longer one that begins with the same eight bytes.
  static constexpr unsigned kLengthBits = 5;  // enough for kLongestHashed
  static constexpr std::size_t kMostHashedEntries = std::size_t{1} << (32 - kLengthBits);
  struct Slot {
    std::uint64_t head = 0;            // the ID's first eight folded bytes (HeadStep), missing ones 0
    std::uint32_t entryAndLength = 0;  // the entry plus one, then the ID's length in the low bits; 0: empty
    std::int32_t recordNumber = 0;
    std::uint32_t EntryPlusOne() const { return entryAndLength >> kLengthBits; }
    std::uint32_t Length() const { return entryAndLength & ((1u << kLengthBits) - 1); }
  };
  static_assert(kLongestHashed < (1u << kLengthBits));
  bool BuildHashTable() const;  // false, with no table, when an ID finds no slot near enough
  // The slot of the first entry equal to text, given its hash and head, or nullptr.
  const Slot* HashedSlot(std::uint64_t hash, std::uint64_t head, std::string_view text) const;
  std::optional<PrefixMatch> HashedPrefix(std::string_view text) const;  // as FindPrefixOf

  // The automaton's way.
  // The IDs for the trie, folded and spelled backwards.
  struct Key {
    std::string_view backwards;
    std::int32_t entry;
  };
  // The trie as it grows, before it is laid out.
  struct GrowingNode {
    std::int32_t parent;
    std::uint8_t byte;
    std::int32_t entry = kNone;  // the first entry spelled by this node
  };
  // For lookups it is laid out again, breadth first: the children of each
  // node follow one another, sorted by byte, after those of the nodes before
  // it, so a node needs no more than its first child's number.
  std::int32_t Child(std::int32_t node, unsigned char byte) const;  // -1 when there is none
  std::int32_t Step(std::int32_t state, unsigned char byte) const;  // one automaton move
  void BuildAutomaton() const;  // the trie of the IDs added so far, with its failure links
  static std::vector<GrowingNode> GrowTrie(const std::vector<Key>& keys);
  void LayOut(std::vector<GrowingNode>& growing) const;  // in breadth-first order
  void LinkFailures() const;

  void Build() const;           // the table for lookups, when an ID was added since the last one
  void BuildForLookup() const;  // the same for one lookup, counted against the hashing budget
  std::optional<PrefixMatch> Match(std::int32_t entry) const;

  std::vector<Entry> entries_;                             // in the order added, empty IDs left out
  std::string folded_;                                     // the IDs short enough for a text, folded, one after another
  std::unordered_map<std::string, std::int32_t> longIds_;  // folded ID -> its first entry
  std::uint32_t longest_ = 0;                              // the longest ID short enough for a text
  std::array<bool, 256> firstBytes_{};                     // the folded first bytes of those IDs

  mutable bool built_ = false;
  mutable bool hashed_ = false;  // the hash table's way, else the automaton's
  mutable std::vector<Slot> slots_;
  mutable std::uint32_t hashedLengths_ = 0;  // bit n: some ID has n bytes
  // A lookup by hashing costs a few steps for IDs as authors write them; IDs
  // and texts chosen to crowd the slots could make it cost hundreds. Once the
  // steps taken pass kStepsPerLookup for each lookup asked (and a margin),
  // the automaton takes over, so no input makes lookups cost more than a
  // constant for each position asked.
  static constexpr std::uint64_t kStepsPerLookup = 64;
  static constexpr std::uint64_t kStepsMargin = 4096;
  mutable std::uint64_t hashedSteps_ = 0;
  mutable std::uint64_t hashedLookups_ = 0;

  mutable std::vector<std::uint8_t> byte_;        // per node: the byte of the edge into it
  mutable std::vector<std::int32_t> firstChild_;  // per node, and one past the last
  mutable std::vector<std::int32_t> fail_;        // the node of the longest proper suffix in the trie
  mutable std::vector<std::int32_t> entry_;       // the first entry spelled by the node
  mutable std::array<std::int32_t, 256>
      rootChild_{};                         // the root's child for each byte, -1 for none: most moves start there
  mutable std::vector<std::int32_t> best_;  // the first entry along the failure chain, the node's own included
};

}  // namespace folio
