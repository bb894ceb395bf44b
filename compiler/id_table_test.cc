// Tests of the ID table: whole-word and prefix lookups, and scans over texts of hostile shapes.
#include "compiler/id_table.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "folio/case_fold.h"

namespace folio {
namespace {

using Match = std::optional<IdTable::PrefixMatch>;

bool Same(const Match& a, const Match& b) {
  if (!a || !b) return !a && !b;
  return a->length == b->length && a->recordNumber == b->recordNumber;
}

// The first ID, in the order given, that begins text: what every lookup must agree with.
Match FirstPrefix(const std::vector<std::string>& ids, std::string_view text) {
  for (std::size_t k = 0; k < ids.size(); ++k) {
    const std::string& id = ids[k];
    if (!id.empty() && id.size() <= text.size() && KeywordEquals(text.substr(0, id.size()), id)) {
      return IdTable::PrefixMatch{id.size(), static_cast<int>(k)};
    }
  }
  return std::nullopt;
}

IdTable TableOf(const std::vector<std::string>& ids) {
  IdTable table;
  for (std::size_t k = 0; k < ids.size(); ++k) table.Add(ids[k], static_cast<int>(k));
  return table;
}

TEST(IdTable, FirstEntryWinsIgnoringCase) {
  const IdTable table = TableOf({"idxx", "id", "IDX", "idx", "", "other"});
  struct Case {
    std::string_view text;
    Match expected;
  } cases[] = {
      {"idxxy", IdTable::PrefixMatch{4, 0}},  // "id" and "IDX" begin it too, but come later
      {"IDXY", IdTable::PrefixMatch{2, 1}},      {"i", std::nullopt}, {"", std::nullopt},
      {"otherwise", IdTable::PrefixMatch{5, 5}},
  };
  for (const Case& c : cases) EXPECT_TRUE(Same(table.FindPrefixOf(c.text), c.expected)) << c.text;
  EXPECT_EQ(table.Find("idx"), 2);  // the first of two equal IDs
  EXPECT_EQ(table.Find("ID"), 1);
  EXPECT_EQ(table.Find("idxxx"), std::nullopt);
  EXPECT_EQ(table.Find(""), std::nullopt);
}

TEST(IdTable, IdsAddedAfterLookupsAreFound) {
  IdTable table;
  table.Add("ab", 1);
  EXPECT_EQ(table.Find("AB"), 1);
  table.Add("b", 2);
  table.Add("cab", 3);
  table.Add("ab", 4);
  EXPECT_EQ(table.Find("ab"), 1);
  EXPECT_EQ(table.Find("b"), 2);
  EXPECT_TRUE(Same(table.FindPrefixOf("cabx"), IdTable::PrefixMatch{3, 3}));
  EXPECT_TRUE(Same(table.FindPrefixOf("bx"), IdTable::PrefixMatch{1, 2}));
}

TEST(IdTable, IdsTooLongForAnyTextAreFoundWholeOnly) {
  const std::string longId(IdTable::kLongestText, 'a');
  const IdTable table = TableOf({longId, "A" + longId, longId});
  EXPECT_EQ(table.Find(std::string(IdTable::kLongestText, 'A')), 0);
  EXPECT_EQ(table.Find("a" + longId), 1);
  EXPECT_EQ(table.Find(longId.substr(1)), std::nullopt);
  EXPECT_FALSE(table.FindPrefixOf(longId + "b"));
}

TEST(IdTable, ScanAgreesWithTheFirstPrefixAtEveryPosition) {
  std::vector<std::string> chain;
  for (int n = 0; n < 40; ++n) chain.push_back("id" + std::string(n, 'x'));
  std::vector<std::string> reversedChain(chain.rbegin(), chain.rend());
  struct Case {
    const char* name;
    std::vector<std::string> ids;
    std::string text;
  } cases[] = {
      {"prefixes of each other", chain, "@id" + std::string(60, 'x') + "@idxx#IDX"},
      {"longest first", reversedChain, "idxxxx" + std::string(45, 'X') + "idid"},
      {"one long ID almost matched", {std::string(300, '@') + "x", "@@"}, std::string(1000, '@') + "x"},
      {"IDs within IDs", {"abcab", "bca", "cab", "ab", "b"}, "abcabcabcab"},
  };
  for (const Case& c : cases) {
    const IdTable table = TableOf(c.ids);
    for (std::size_t step : {1, 3, 37}) {  // every position, and positions far apart
      IdTable::PrefixScan scan(table, c.text);
      for (std::size_t p = 0; p <= c.text.size(); p += step) {
        const Match expected = FirstPrefix(c.ids, std::string_view(c.text).substr(p));
        EXPECT_TRUE(Same(scan.At(p), expected)) << c.name << " at " << p << " step " << step;
        EXPECT_TRUE(Same(table.FindPrefixOf(std::string_view(c.text).substr(p)), expected)) << c.name << " at " << p;
      }
    }
  }
}

}  // namespace
}  // namespace folio
