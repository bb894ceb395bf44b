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
// equal IDs the one entered first is found. The case-folded IDs are kept
// spelled backwards in a trie with failure links (an Aho-Corasick automaton):
// reading a text backwards, the automaton's state at a position names every ID
// that begins there, so the IDs that begin a text are found at every position
// of it in one pass, however long the IDs are and however many of them are
// prefixes of one another. IDs too long to stand in any text are kept apart,
// for whole-word lookups only.
class IdTable {
 public:
  // Room for that many IDs, when the count is known beforehand.
  void Reserve(std::size_t idCount);
  void Add(std::string_view id, int recordNumber);

  // Whether no ID can begin a text.
  bool Empty() const { return longest_ == 0; }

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
  };

  // The IDs for the trie, folded and spelled backwards.
  struct Key {
    std::string backwards;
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
  void Link() const;   // builds the trie from the IDs added so far and sets the failure links
  void RecoverKeys();  // the keys of a built trie, for IDs added after it was built
  std::optional<PrefixMatch> Match(std::int32_t entry) const;

  std::vector<Entry> entries_;                             // in the order added, empty IDs left out
  std::unordered_map<std::string, std::int32_t> longIds_;  // folded ID -> its first entry
  std::uint32_t longest_ = 0;                              // the longest ID in the trie
  std::array<bool, 256> firstBytes_{};                     // the folded first bytes of the IDs in the trie

  mutable std::vector<Key> keys_;  // given back once the trie is built

  mutable bool linked_ = false;
  mutable std::vector<std::uint8_t> byte_;        // per node: the byte of the edge into it
  mutable std::vector<std::int32_t> firstChild_;  // per node, and one past the last
  mutable std::vector<std::int32_t> fail_;        // the node of the longest proper suffix in the trie
  mutable std::vector<std::int32_t> entry_;       // the first entry spelled by the node
  mutable std::array<std::int32_t, 256>
      rootChild_{};                         // the root's child for each byte, -1 for none: most moves start there
  mutable std::vector<std::int32_t> best_;  // the first entry along the failure chain, the node's own included
};

}  // namespace folio
