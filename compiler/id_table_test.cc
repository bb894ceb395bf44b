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

// An ID's slot holds its first eight bytes: a text of eight bytes, or one that
// begins with eight bytes of a longer ID, must still find only an ID of its
// own length. IDs that share their first eight bytes, checked against the
// first-prefix search, by hashing (no ID is longer than 16 bytes).
TEST(IdTable, IdsSharingTheirFirstEightBytesAreToldApart) {
  {
    const IdTable table = TableOf({"Guiczywx", "xdiSsjKORGsJ"});
    EXPECT_TRUE(Same(table.FindPrefixOf("xdiSsjKORGsJ."), IdTable::PrefixMatch{12, 1}));
    EXPECT_EQ(table.Find("xdiSsjKO"), std::nullopt);
  }
  {
    const IdTable table = TableOf({"QQQQQQQQ", "AAAAAABBX"});
    EXPECT_EQ(table.Find("AAAAAABB"), std::nullopt);
    EXPECT_TRUE(Same(table.FindPrefixOf("AAAAAABB."), std::nullopt));
  }
  std::uint32_t seed = 7;
  auto next = [&seed](std::uint32_t bound) {
    seed = seed * 1664525u + 1013904223u;
    return (seed >> 8) % bound;
  };
  auto letters = [&next](std::size_t n) {
    std::string s;
    for (std::size_t i = 0; i < n; ++i) s.push_back(static_cast<char>('a' + next(3)));
    return s;
  };
  for (int round = 0; round < 300; ++round) {
    const std::string head = letters(8);
    std::vector<std::string> ids;
    for (std::uint32_t n = 1 + next(12); n-- > 0;) {
      ids.push_back(next(3) != 0 ? head + letters(next(9)) : letters(1 + next(16)));
    }
    const IdTable table = TableOf(ids);
    ASSERT_TRUE(table.Hashed());
    for (const std::string& id : ids) {
      for (std::size_t cut = 1; cut <= id.size(); ++cut) {
        const std::string word = id.substr(0, cut);
        const std::string text = word + ".";
        ASSERT_TRUE(Same(table.FindPrefixOf(text), FirstPrefix(ids, text))) << "round " << round << ": " << text;
        std::optional<int> first;
        for (std::size_t k = 0; k < ids.size() && !first; ++k) {
          if (KeywordEquals(ids[k], word)) first = static_cast<int>(k);
        }
        ASSERT_EQ(table.Find(word), first) << "round " << round << ": " << word;
      }
    }
  }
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

TEST(IdTable, HashingGivesWayToTheAutomatonWithoutChangingAnAnswer) {
  // Forty IDs that all hash to one slot of their table of 128 (found by a
  // search over the table's hash): past the 32 slots an ID may sit from its
  // own, hashing gives up. Thirty-one of them sit in 64 slots, all within reach.
  const std::vector<std::string> colliding = {"C72",   "C171",  "C287",  "C457",  "C823",  "C916",  "C1141", "C1158",
                                              "C1342", "C1433", "C1562", "C1635", "C1838", "C1879", "C1893", "C2084",
                                              "C2101", "C2153", "C2170", "C2187", "C2233", "C2252", "C2364", "C2421",
                                              "C2553", "C2638", "C3164", "C3323", "C3402", "C3433", "C3464", "C3721",
                                              "C3737", "C3759", "C3792", "C3820", "C4027", "C4093", "C4178", "C4206"};
  struct Case {
    const char* name;
    std::vector<std::string> ids;
    bool hashed;
  } cases[] = {
      {"short IDs", {"ab", "B", "Abc", "ab", "cab"}, true},
      {"an ID of 17 bytes", {"ab", "B", std::string(17, 'a'), "abc"}, false},
      {"colliding IDs within reach", std::vector<std::string>(colliding.begin(), colliding.begin() + 31), true},
      {"colliding IDs out of reach", colliding, false},
  };
  for (const Case& c : cases) {
    const IdTable table = TableOf(c.ids);
    EXPECT_EQ(table.Hashed(), c.hashed) << c.name;
    std::string text;
    for (const std::string& id : c.ids) text += "@" + id + "x" + id.substr(1);
    IdTable::PrefixScan scan(table, text);
    for (std::size_t p = 0; p <= text.size(); ++p) {
      const Match expected = FirstPrefix(c.ids, std::string_view(text).substr(p));
      EXPECT_TRUE(Same(scan.At(p), expected)) << c.name << " at " << p;
    }
    for (const std::string& id : c.ids) {
      std::optional<int> expected;  // the first entry equal to it
      for (std::size_t j = 0; j < c.ids.size() && !expected; ++j) {
        if (KeywordEquals(c.ids[j], id)) expected = static_cast<int>(j);
      }
      EXPECT_EQ(table.Find(id), expected) << c.name << " " << id;
      EXPECT_EQ(table.Find(id + "x"), std::nullopt) << c.name << " " << id;
    }
  }

  // A text whose every prefix that some ID's length fits hashes into the
  // crowded slots: lookups cost more than they may, and the automaton takes
  // over, finding the IDs that come after.
  const std::vector<std::string> within(colliding.begin(), colliding.begin() + 31);
  const IdTable table = TableOf(within);
  ASSERT_TRUE(table.Hashed());
  std::string text;
  for (int k = 0; k < 300; ++k) text += "@CA0TV";
  text += "@C72@c3464x@C1141@C11";
  IdTable::PrefixScan scan(table, text);
  for (std::size_t p = 0; p <= text.size(); ++p) {
    EXPECT_TRUE(Same(scan.At(p), FirstPrefix(within, std::string_view(text).substr(p)))) << "at " << p;
  }
  EXPECT_FALSE(table.Hashed());
}

}  // namespace
}  // namespace folio
