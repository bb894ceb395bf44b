// Tests of record emission: the record bytes, the two counts, the warnings, progress lines and refused appends.
#include "compiler/emit_record.h"

#include <gtest/gtest.h>

#include "compiler/diagnostics.h"
#include "folio/format.h"
#include "folio/vocabulary.h"

namespace folio {
namespace {

// Tests record emission from the inside out: the serialized bytes, the counts and warnings made
// while preparing, then the progress lines, compression and refusals of whole appends. Small
// builders make the input, Seen a mask with bit n set for field n, Object a default record of one
// kind and Store a text store. Target holds an Emission together with the path, options and
// console it refers to, so a test can read both the database and what was printed.
std::uint32_t Seen(std::initializer_list<int> fields) {
  std::uint32_t seen = 0;
  for (int field : fields) seen |= 1u << field;
  return seen;
}

ObjectRecord Object(int kind) {
  ObjectRecord record = DefaultObjectRecord();
  record.kind = static_cast<std::int16_t>(kind);
  return record;
}

TextStore Store(std::vector<std::string> strings) {
  TextStore store;
  // The length counts a NUL after each string: "Hi" and "abc" make 3 + 4 = 7. It has to be summed
  // before the strings are moved away.
  for (const std::string& s : strings) store.length += s.size() + 1;
  store.strings = std::move(strings);
  return store;
}

// An emission into a database of recordLimit records, printing to console.
struct Target {
  explicit Target(std::size_t recordLimit = kMaxRecords, bool quiet = false) : options{.quietMode = quiet} {
    emission = std::make_unique<Emission>(
        Emission{Database("Test", kCreator, kType, recordLimit), path, options, console, printer});
  }
  std::string path = "out.pdb";
  RunOptions options;
  StringConsole console;
  LegacyPrinter printer{console};
  std::unique_ptr<Emission> emission;
};

TEST(SerializeRecord, TextResourceBytes) {
  ObjectRecord record = Object(kKindTextResource);
  const Bytes bytes = SerializeRecord(record, Store({"Hi", "abc"}));
  // The second string begins at offset 3, after "Hi" and its NUL. The text data is 7 bytes, padded
  // to 8, and the section length of 8 counts the pad byte.
  const Bytes expected = {
      'T', 'R', 'E', 'S', 0, 0, 0, 4, 6,   0,   0, kKindTextResource,  // version 6, the kind
      'T', 'O', 'F', 'F', 0, 0, 0, 4, 0,   0,   0, 3,                  // the two strings' offsets
      'T', 'D', 'A', 'T', 0, 0, 0, 8, 'H', 'i', 0, 'a',
      'b', 'c', 0,   0,  // 7 bytes, then the pad byte
  };
  EXPECT_EQ(bytes, expected);
}

TEST(SerializeRecord, ObjectHeaderThenTheTextSections) {
  ObjectRecord record = Object(kKindLabel);
  record.x = 0x0102;
  const Bytes bytes = SerializeRecord(record, Store({"ab"}));
  // After the header section come 10 bytes of TOFF, 8 of section head and one two-byte offset, and
  // 12 of TDAT, 8 of head and "ab" with its NUL and a pad byte.
  ASSERT_EQ(bytes.size(), 8 + kIhdrBaseLength + 10 + 12u);
  EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + 8), (Bytes{'I', 'H', 'D', 'R', 0, 0, 0, kIhdrBaseLength}));
  // The high byte comes first: 0x0102 is stored as 1, 2.
  EXPECT_EQ(bytes[14], 1);  // x, after version, reserved byte, kind and ID flag
  EXPECT_EQ(bytes[15], 2);
  EXPECT_EQ(Bytes(bytes.end() - 12, bytes.end()), (Bytes{'T', 'D', 'A', 'T', 0, 0, 0, 4, 'a', 'b', 0, 0}));
}

// The link count is the links before the first "no link"; the tab count the
// tabs before the first negative one, at most 64.
TEST(PrepareRecordInto, CountsLinksAndTabs) {
  struct Case {
    std::vector<std::int16_t> links;
    std::vector<std::int16_t> tabs;
    int linkCount;
    int tabCount;
  } cases[] = {
      {{}, {}, 0, 0},
      {{3, 4, -1, 5}, {10, 20, -1, 30}, 2, 2},
      {{0, 1, 2, 3, 4, 5, 6, 7}, std::vector<std::int16_t>(64, 7), 8, 64},
      {{-1, 2}, {-5, 10}, 0, 0},
      {{-2}, {0}, 1, 1},  // record 65,534 is a link; a tab at 0 counts
  };
  for (const Case& c : cases) {
    ObjectRecord record = Object(kKindList);
    record.links.fill(-1);
    record.tabs.fill(-1);
    std::copy(c.links.begin(), c.links.end(), record.links.begin());
    std::copy(c.tabs.begin(), c.tabs.end(), record.tabs.begin());
    StringConsole console;
    LegacyPrinter consolePrinter(console);
    Diagnostics diagnostics{1, true, consolePrinter};
    Bytes plain;
    PrepareRecordInto(record, Store({}), Seen({kFieldX, kFieldY, kFieldW, kFieldH}), diagnostics, plain);
    EXPECT_EQ(record.linkCount, c.linkCount) << c.links.size();
    EXPECT_EQ(record.tabCount, c.tabCount) << c.tabs.size();
    ByteReader in{plain};
    in.Seek(4);
    const ObjectRecord read = ReadObjectHeader(in);
    EXPECT_EQ(read.linkCount, c.linkCount);
    EXPECT_EQ(read.tabCount, c.tabCount);
  }
}

TEST(PrepareRecordInto, RequiredFieldWarningsUnlessOnNoPage) {
  const int rect = FindKind("RECT");
  struct Case {
    int kind;
    std::uint32_t seen;
    std::uint32_t pages;
    std::string output;
  } cases[] = {
      {rect, Seen({kFieldX, kFieldY, kFieldW}), 1, "   Warning (line 9): Required field H missing from object RECT\n"},
      {rect, Seen({kFieldY}), 0xFFFFFFFF,
       "   Warning (line 9): Required field X missing from object RECT\n"
       "   Warning (line 9): Required field W missing from object RECT\n"
       "   Warning (line 9): Required field H missing from object RECT\n"},
      {rect, Seen({kFieldY}), 0, ""},
      {rect, Seen({kFieldX, kFieldY, kFieldW, kFieldH}), 1, ""},
      {kKindTextResource, 0, 1, "   Warning (line 9): Required field TEXT missing from object TRES\n"},
  };
  for (const Case& c : cases) {
    ObjectRecord record = Object(c.kind);
    record.pages = c.pages;
    StringConsole console;
    LegacyPrinter consolePrinter(console);
    Diagnostics diagnostics{9, true, consolePrinter};
    Bytes plain;
    PrepareRecordInto(record, Store({}), c.seen, diagnostics, plain);
    EXPECT_EQ(console.Output(), c.output) << c.output;
  }
}

TEST(EmitRecord, ProgressLinesAndNumbersOfEachPass) {
  Target run;
  StringConsole warnings;
  LegacyPrinter warningsPrinter(warnings);
  Diagnostics diagnostics{1, true, warningsPrinter};
  ObjectRecord text = Object(kKindTextResource);
  ObjectRecord label = Object(kKindLabel);
  label.x = -1;
  label.y = 2;
  label.w = 300;
  label.h = 4;
  const TextStore store = Store({"t"});
  EmitRecord(*run.emission, Pass::kScanning, text, store, ~0u, diagnostics);
  EXPECT_EQ(run.console.Output(), "");  // the scanning pass writes its scratch records without a word
  run.emission->textCounter = 0;
  run.emission->objectCounter = 5;
  EmitRecord(*run.emission, Pass::kTextResources, text, store, ~0u, diagnostics);
  EmitRecord(*run.emission, Pass::kTextResources, text, store, ~0u, diagnostics);
  EmitRecord(*run.emission, Pass::kObjects, label, store, ~0u, diagnostics);
  EXPECT_EQ(run.console.Output(),
            "  0) Text Resource\n"
            "  1) Text Resource\n"
            "  5) Object Type LABEL at (-1,2,300,4)\n");
  EXPECT_EQ(run.emission->textCounter, 2);
  EXPECT_EQ(run.emission->objectCounter, 6);
  EXPECT_EQ(run.emission->database.RecordCount(), 4u);
  EXPECT_EQ(warnings.Output(), "");

  Target quiet(kMaxRecords, true);
  EmitRecord(*quiet.emission, Pass::kObjects, label, store, ~0u, diagnostics);
  EXPECT_EQ(quiet.console.Output(), "");
  EXPECT_EQ(quiet.emission->database.RecordCount(), 1u);
}

TEST(AppendRecordBytes, CompressedOnlyOnceThePairTableIsBuilt) {
  Target run;
  ObjectRecord label = Object(kKindLabel);
  label.compressed = 1;
  StringConsole warnings;
  LegacyPrinter warningsPrinter(warnings);
  Diagnostics diagnostics{1, true, warningsPrinter};
  const TextStore store = Store({"some text"});
  Bytes plain;
  PrepareRecordInto(label, store, ~0u, diagnostics, plain);
  const RecordHead head{label.kind, label.x, label.y, label.w, label.h, true};
  AppendRecordBytes(*run.emission, head, plain, false, 0, Pass::kObjects);
  run.emission->pairs = std::make_unique<PairStatistics>(BuildPairTable(run.emission->database.Image()));
  AppendRecordBytes(*run.emission, head, plain, false, 1, Pass::kObjects);
  // Prepared for the emission once the table is built, it is encoded at once, to the same bytes.
  ObjectRecord again = Object(kKindLabel);
  again.compressed = 1;
  const RoomRecord made = PrepareRecordInRoom(*run.emission, again, store, ~0u, diagnostics);
  AppendRecordBytes(*run.emission, made.head, made.bytes, made.encoded, 2, Pass::kObjects);
  ASSERT_EQ(run.emission->database.RecordCount(), 3u);
  const Database& database = run.emission->database;
  auto record = [&](std::size_t i) { return Bytes(database.Record(i).begin(), database.Record(i).end()); };
  EXPECT_EQ(record(0), plain);
  EXPECT_EQ(record(1), EncodeCrecRecord(run.emission->pairs->index, plain));
  EXPECT_EQ(record(2), record(1));
}

// A record the database refuses draws the message: a plain one in place of
// its progress line, a compressed one (refused once encoded) after it.
TEST(AppendRecordBytes, RefusedRecords) {
  Target run(1);
  StringConsole warnings;
  LegacyPrinter warningsPrinter(warnings);
  Diagnostics diagnostics{1, true, warningsPrinter};
  ObjectRecord label = Object(kKindLabel);
  const TextStore store = Store({"x"});
  EmitRecord(*run.emission, Pass::kObjects, label, store, ~0u, diagnostics);
  EmitRecord(*run.emission, Pass::kObjects, label, store, ~0u, diagnostics);
  label.compressed = 1;
  run.emission->pairs = std::make_unique<PairStatistics>(BuildPairTable({}));
  EmitRecord(*run.emission, Pass::kObjects, label, store, ~0u, diagnostics);
  EmitRecord(*run.emission, Pass::kScanning, label, store, ~0u, diagnostics);
  EXPECT_EQ(run.console.Output(),
            "  0) Object Type LABEL at (5,15,150,130)\n"
            "Can't create record out.pdb.\n"
            "  2) Object Type LABEL at (5,15,150,130)\n"
            "Can't create record out.pdb.\n"
            "Can't create record out.pdb.\n");
  EXPECT_EQ(run.emission->database.RecordCount(), 1u);
  EXPECT_EQ(run.emission->objectCounter, 3);  // a refused record keeps its number
  EXPECT_EQ(run.emission->textCounter, 1);
}

}  // namespace
}  // namespace folio
