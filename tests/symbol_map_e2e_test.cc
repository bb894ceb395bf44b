// End-to-end tests of the symbol map: foliobuild writes it, folioread lists with it, and the listing compiles back.
#include <gtest/gtest.h>
#include <unistd.h>

#include <optional>
#include <string>
#include <vector>

#include "folio/record_reader.h"
#include "folio/symbol_map.h"
#include "tests/support/decoded_records.h"
#include "tests/support/run_program.h"

namespace folio {
namespace {

using folio::testing::ProgramResult;
using folio::testing::RunProgram;
using folio::testing::TempDir;

ByteSpan AsSpan(const std::string& image) {
  return {reinterpret_cast<const std::uint8_t*>(image.data()), image.size()};
}

SymbolMap MapIn(const TempDir& dir, const std::string& name) {
  std::optional<SymbolMap> map = ReadSymbolMap(dir.Read(name));
  EXPECT_TRUE(map) << name;
  return map.value_or(SymbolMap{});
}

// The second word of every object line of a listing, in order.
std::vector<std::string> ListedNames(const std::string& listing) {
  std::vector<std::string> names;
  std::size_t at = 0;
  while (at < listing.size()) {
    std::size_t end = listing.find('\n', at);
    if (end == std::string::npos) end = listing.size();
    const std::string line = listing.substr(at, end - at);
    at = end + 1;
    if (line.empty() || line[0] == '\t' || line[0] == ' ' || line[0] == '#') continue;
    const std::size_t blank = line.find(' ');
    if (blank != std::string::npos) names.push_back(line.substr(blank + 1));
  }
  return names;
}

// The same bytes; or, where compressed objects hold references, whose pair
// table the compiler counts from the texts as the source spells them
// (before references resolve), the same decoded records.
void ExpectSameDatabase(const std::string& a, const std::string& b, const std::string& source) {
  if (a == b) return;
  const FolioRecords ra = OpenFolioRecords(AsSpan(a));
  const FolioRecords rb = OpenFolioRecords(AsSpan(b));
  ASSERT_EQ(ra.recordCount, rb.recordCount) << source;
  bool compressed = false;
  for (std::size_t n = 0; n < ra.recordCount; ++n) {
    std::optional<folio::testing::FolioObject> x = folio::testing::ReadFolioObject(ra, n);
    std::optional<folio::testing::FolioObject> y = folio::testing::ReadFolioObject(rb, n);
    ASSERT_EQ(x.has_value(), y.has_value()) << source << " record " << n;
    if (!x) continue;
    compressed = compressed || x->compressed;
    EXPECT_TRUE(x->record == y->record && x->strings == y->strings && x->compressed == y->compressed)
        << source << " record " << n;
  }
  EXPECT_TRUE(compressed) << source << ": the bytes differ with no compressed object";
}

// The source compiled with a map, listed without and with it; both
// listings compile to the same bytes, and the listing with the map names
// each record as the source did where the ID can be a name, as a second
// map, made from that listing, shows.
void ExpectMapRoundTrip(const TempDir& dir, const std::string& source, const std::vector<std::string>& extra,
                        const std::string& password) {
  std::vector<std::string> build = {source, "doc.pdb", "Doc", "--map", "-q"};
  build.insert(build.end(), extra.begin(), extra.end());
  ProgramResult built = RunProgram(FOLIOBUILD_PATH, build, "", dir.path());
  ASSERT_EQ(built.exitStatus, 0) << built.output << built.errors;
  const SymbolMap map = MapIn(dir, "doc.map");
  const std::string database = dir.Read("doc.pdb");
  EXPECT_EQ(map.checksum, DatabaseChecksum(AsSpan(database)));
  ASSERT_EQ(map.records.size(), map.recordCount);

  ASSERT_EQ(RunProgram(FOLIOREAD_PATH, {"doc.pdb", "plain.txt", "-q"}, password, dir.path()).exitStatus, 0);
  ProgramResult named =
      RunProgram(FOLIOREAD_PATH, {"doc.pdb", "named.txt", "--map=doc.map", "-q"}, password, dir.path());
  ASSERT_EQ(named.exitStatus, 0) << named.output << named.errors;
  EXPECT_EQ(named.errors, "");
  std::vector<std::string> again = {"plain.txt", "plain.pdb", "Doc", "-q"};
  again.insert(again.end(), extra.begin(), extra.end());
  ASSERT_EQ(RunProgram(FOLIOBUILD_PATH, again, "", dir.path()).exitStatus, 0);
  again[0] = "named.txt";
  again[1] = "named.pdb";
  again.push_back("--map");
  ASSERT_EQ(RunProgram(FOLIOBUILD_PATH, again, "", dir.path()).exitStatus, 0);
  ExpectSameDatabase(dir.Read("plain.pdb"), dir.Read("named.pdb"), source);

  const std::vector<std::string> names = NamesFromMap(map, map.recordCount);
  const SymbolMap listed = MapIn(dir, "named.map");
  ASSERT_EQ(listed.records.size(), map.records.size());
  std::size_t byId = 0;
  for (std::size_t n = 0; n < map.records.size(); ++n) {
    const bool listedRecord = listed.records[n].kind != "CTAB" && listed.records[n].kind != "IMAGE";
    if (!listedRecord) continue;
    EXPECT_EQ(listed.records[n].id, names[n].empty() ? map.records[n].label : names[n]) << n;
    if (!names[n].empty()) ++byId;
  }
  EXPECT_GT(byId, 0u);
  EXPECT_EQ(ListedNames(dir.Read("named.txt")).size(), ListedNames(dir.Read("plain.txt")).size());
}

TEST(SymbolMap, TheTourKeepsItsNamesThroughListingAndCompiling) {
  TempDir dir;
  dir.Write("tour.txt", folio::testing::ReadFile(EXAMPLES_DIR "/tour.txt"));
  dir.Write("art.pdb", folio::testing::ReadFile(EXAMPLES_DIR "/art.pdb"));
  ExpectMapRoundTrip(dir, "tour.txt", {"art.pdb"}, "open sesame\n");
  const std::string listing = dir.Read("named.txt");
  EXPECT_NE(listing.find("\nTRES welcome\n"), std::string::npos);
}

TEST(SymbolMap, GeneratedFoliosKeepTheirNamesThroughListingAndCompiling) {
  if (!testing::IsPosixSystem()) GTEST_SKIP() << "POSIX-only: the generator runs under the system's python3";
  if (access("/usr/bin/python3", X_OK) != 0) GTEST_SKIP() << "no python3 for the generator";
  for (const char* seed : {"1", "2", "3"}) {
    TempDir dir;
    ProgramResult made = RunProgram(
        "/usr/bin/python3", {EXAMPLES_DIR "/../bench/make_folio.py", "300", dir.File("gen.txt"), "--seed", seed});
    ASSERT_EQ(made.exitStatus, 0) << made.output << made.errors;
    ExpectMapRoundTrip(dir, "gen.txt", {}, "");
  }
}

// IDs that clash: the same one twice (in two cases), one in a label's form,
// one with a byte a name may not hold, and a record without one. Each
// reference comes back to its record.
TEST(SymbolMap, ClashingIdsKeepTheListingUnique) {
  TempDir dir;
  dir.Write("doc.txt",
            "TRES intro\n TEXT \"see @ln0001 and @menu, #menu.\"\n"
            "TRES Intro\n TEXT \"second\"\n"
            "TRES ln0001\n TEXT \"label-like\"\n"
            "TRES a/b\n TEXT \"odd\"\n"
            "TRES\n TEXT \"none\"\n"
            "LIST menu\n X 1\n Y 1\n W 50\n H 50\n LINKS intro ln0001 a/b menu\n TEXT @ln0001\n");
  ExpectMapRoundTrip(dir, "doc.txt", {}, "");
  const std::string listing = dir.Read("named.txt");
  EXPECT_NE(listing.find("TRES intro\n"), std::string::npos);
  EXPECT_NE(listing.find("TRES ln0002\n"), std::string::npos);
  EXPECT_NE(listing.find("TRES ln0003\n"), std::string::npos);
  EXPECT_NE(listing.find("TRES ln0004\n"), std::string::npos);
  EXPECT_NE(listing.find("LIST menu\n"), std::string::npos);
  EXPECT_NE(listing.find("\tLINKS intro ln0003 ln0004 menu \n"), std::string::npos) << listing;
  EXPECT_NE(listing.find("see @ln0003 and @menu, #menu."), std::string::npos) << listing;
  EXPECT_NE(listing.find("\tTEXT @ln0003\n"), std::string::npos) << listing;
}

// A map that does not fit its database draws one warning, and the records keep their labels.
TEST(SymbolMap, AStaleMapIsRefused) {
  TempDir dir;
  dir.Write("doc.txt", "TRES intro\n TEXT \"hello\"\nLABEL top\n X 1\n Y 1\n TEXT @intro\n");
  ASSERT_EQ(
      RunProgram(FOLIOBUILD_PATH, {"doc.txt", "doc.pdb", "Doc", "--map=my map.txt", "-q"}, "", dir.path()).exitStatus,
      0);
  ProgramResult fits = RunProgram(FOLIOREAD_PATH, {"doc.pdb", "out.txt", "--map=my map.txt", "-q"}, "", dir.path());
  EXPECT_EQ(fits.errors, "");
  EXPECT_NE(dir.Read("out.txt").find("LABEL top\n"), std::string::npos);

  std::string changed = dir.Read("doc.pdb");
  changed[changed.size() - 2] ^= 1;  // a byte of the last text
  dir.Write("changed.pdb", changed);
  dir.Write("doc2.txt", "TRES intro\n TEXT \"hello\"\nLABEL top\n X 1\n Y 1\n TEXT @intro\nTRES more\n TEXT \"x\"\n");
  ASSERT_EQ(RunProgram(FOLIOBUILD_PATH, {"doc2.txt", "more.pdb", "Doc", "-q"}, "", dir.path()).exitStatus, 0);
  struct Case {
    std::string database;
    std::string map;
    std::string warning;
  };
  const Case cases[] = {
      {"changed.pdb", "my map.txt",
       "folioread: warning: map my map.txt does not fit: its checksum is not the database's; the records keep "
       "their labels\n"},
      {"more.pdb", "my map.txt",
       "folioread: warning: map my map.txt does not fit: it holds 2 records, the database 3; the records keep "
       "their labels\n"},
      {"doc.pdb", "doc.txt", "folioread: warning: map doc.txt is no symbol map; the records keep their labels\n"},
      {"doc.pdb", "none.map", "folioread: warning: map none.map cannot be read; the records keep their labels\n"},
  };
  for (const Case& c : cases) {
    ProgramResult r = RunProgram(FOLIOREAD_PATH, {c.database, "out.txt", "--map=" + c.map, "-q"}, "", dir.path());
    EXPECT_EQ(r.exitStatus, 0);
    EXPECT_EQ(r.errors, c.warning);
    EXPECT_NE(dir.Read("out.txt").find("LABEL ln000"), std::string::npos) << c.database;
  }
}

}  // namespace
}  // namespace folio
