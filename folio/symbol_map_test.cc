// Tests of the symbol map: its text, reading it back, whether it fits a database, and the names it gives.
#include "folio/symbol_map.h"

#include <gtest/gtest.h>

namespace folio {
namespace {

TEST(SymbolMap, WritesTheHeadAndOneLineARecord) {
  SymbolMap map{"Tour guide",
                3,
                0x0123456789abcdefu,
                {{0, "ln0001", "CTAB", "", 0, ""},
                 {1, "ln0002", "TRES", "intro", 4, "my doc.txt"},
                 {2, "ln0003", "LIST", "", 9, "my doc.txt"}}};
  EXPECT_EQ(WriteSymbolMap(map),
            "folio-map 1\n"
            "database\tTour guide\n"
            "records\t3\n"
            "fnv1a64\t0123456789abcdef\n"
            "0\tln0001\tCTAB\t\t0\t\n"
            "1\tln0002\tTRES\tintro\t4\tmy doc.txt\n"
            "2\tln0003\tLIST\t\t9\tmy doc.txt\n");
}

TEST(SymbolMap, AnyBytesStandOnOneLineAndComeBack) {
  SymbolMap map{std::string("a\tb\\c\nd\x7f", 8), 1, 42, {{0, "ln0001", "TRES", "x\x01\xff\"", 7, "dir\\f\r\n g.txt"}}};
  const std::string text = WriteSymbolMap(map);
  EXPECT_EQ(text,
            "folio-map 1\n"
            "database\ta\\x09b\\x5cc\\x0ad\\x7f\n"
            "records\t1\n"
            "fnv1a64\t000000000000002a\n"
            "0\tln0001\tTRES\tx\\x01\xff\"\t7\tdir\\x5cf\\x0d\\x0a g.txt\n");
  EXPECT_EQ(ReadSymbolMap(text), map);
}

TEST(SymbolMap, RefusesWhatIsNoMap) {
  const std::string good =
      "folio-map 1\ndatabase\tD\nrecords\t2\nfnv1a64\t000000000000002a\n0\tln0001\tTRES\tt\t1\tf\n";
  ASSERT_TRUE(ReadSymbolMap(good));
  const char* const bad[] = {
      "",
      "folio-map 2\ndatabase\tD\nrecords\t2\nfnv1a64\t000000000000002a\n",
      "folio-map 1\ndatabase\tD\nrecords\t-2\nfnv1a64\t000000000000002a\n",
      "folio-map 1\ndatabase\tD\nrecords\t2\nfnv1a64\t2a\n",
      "folio-map 1\ndatabase\tD\\x4\nrecords\t2\nfnv1a64\t000000000000002a\n",
      "folio-map 1\ndatabase\tD\nrecords\t2\nfnv1a64\t000000000000002a\n1\tln0002\tTRES\tt\t1\tf\n",  // out of order
      "folio-map 1\ndatabase\tD\nrecords\t2\nfnv1a64\t000000000000002a\n0\tln0001\tTRES\tt\t1\n",     // a field short
      "folio-map 1\ndatabase\tD\nrecords\t1\nfnv1a64\t000000000000002a\n0\tln0001\tTRES\tt\t1\tf\n"
      "1\tln0002\tTRES\tu\t2\tf\n",                                                                 // past the count
      "folio-map 1\ndatabase\tD\nrecords\t2\nfnv1a64\t000000000000002a\n0\tln0001\tTRES\tt\t1\tf",  // no line feed
  };
  for (const char* text : bad) EXPECT_FALSE(ReadSymbolMap(text)) << text;
}

TEST(SymbolMap, FitsOnlyTheDatabaseItWasMadeFor) {
  Bytes file = {1, 2, 3, 4};
  SymbolMap map{"D", 2, DatabaseChecksum(file), {}};
  EXPECT_EQ(MapMisfit(map, file, 2), std::nullopt);
  EXPECT_EQ(MapMisfit(map, file, 3), "it holds 2 records, the database 3");
  file[2] = 9;
  EXPECT_EQ(MapMisfit(map, file, 2), "its checksum is not the database's");
  EXPECT_EQ(DatabaseChecksum({}), 0xcbf29ce484222325u);
  const std::uint8_t a[] = {'a'};
  EXPECT_EQ(DatabaseChecksum(a), 0xaf63dc4c8601ec8cu);  // FNV-1a 64 of "a"
}

TEST(SymbolMap, NamesRecordsByUsableUniqueIds) {
  struct Case {
    std::string id;
    bool usable;
  };
  const Case cases[] = {
      {"chapters", true},
      {"a.b-c_9", true},
      {"", false},
      {"has blank", false},
      {"quo\"te", false},
      {"at@", false},
      {"l", false},
      {"LN", false},
      {"ln0003", false},
      {"Ln9", false},
      {"lnx", true},
      {"lane", true},
      {"l2", true},
      {std::string(31, 'x'), true},
      {std::string(32, 'x'), false},
  };
  for (const Case& c : cases) EXPECT_EQ(UsableAsName(c.id), c.usable) << c.id;

  SymbolMap map{"D",
                6,
                0,
                {{0, "ln0001", "CTAB", "", 0, ""},
                 {1, "ln0002", "TRES", "intro", 1, "f"},
                 {2, "ln0003", "TRES", "INTRO", 2, "f"},   // the same ID, ignoring case
                 {3, "ln0004", "LIST", "ln0002", 3, "f"},  // a label's form
                 {4, "ln0005", "LIST", "menu", 4, "f"},
                 {5, "ln0006", "LIST", "", 5, "f"}}};
  EXPECT_EQ(NamesFromMap(map, 6), (std::vector<std::string>{"", "intro", "", "", "menu", ""}));
}

}  // namespace
}  // namespace folio
