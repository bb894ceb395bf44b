// Symbolic IDs and their record numbers: text-resource IDs first, then object IDs.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace folio {

// Entries are searched from the first and the first match wins, so of two
// equal IDs the one entered first is found. Lookups go through an index of
// case-folded IDs rather than a scan, so a table of 40,960 entries costs no
// more per lookup than a small one.
class IdTable {
 public:
  void Add(std::string_view id, int recordNumber);

  // The record number of the first entry equal to word, ignoring case.
  std::optional<int> Find(std::string_view word) const;

  struct PrefixMatch {
    std::size_t length;  // characters of text that the ID covers
    int recordNumber;
  };
  // The first entry whose whole ID begins text, ignoring case.
  std::optional<PrefixMatch> FindPrefixOf(std::string_view text) const;

 private:
  struct Entry {
    std::size_t order;
    int recordNumber;
  };
  std::unordered_map<std::string, Entry> first_;  // folded ID -> its first entry
  std::vector<std::size_t> lengths_;              // the distinct ID lengths, ascending
  std::size_t count_ = 0;                         // entries added, the empty IDs included
};

}  // namespace folio
