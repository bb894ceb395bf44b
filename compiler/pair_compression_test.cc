// Tests of the pair table, the CREC encoding and compressed objects in a compilation.
#include "compiler/pair_compression.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "compiler/compile_folio.h"
#include "folio/object_record.h"

namespace folio {
namespace {

// Checks pair selection, the encoding built on it and compressed objects in a whole compilation.
// The table tests feed BuildPairTable hand-made or seeded random bytes behind filler header bytes,
// and hold the result against known orders, a slow full sort or the record-by-record counters. The
// encoding tests give a table's index to EncodeCrecRecord and its pairs to DecodePairs, so both
// must come from the same statistics. The last tests compile small sources and look at the records
// and console output.
Bytes ScratchImage(std::initializer_list<std::uint8_t> bytes) {
  Bytes image(kEmptyDatabaseSize, 0xEE);  // the header bytes are not counted
  for (std::uint8_t b : bytes) image.push_back(b);
  return image;
}

using Pair = std::array<std::uint8_t, 2>;

TEST(PairTable, SelectionOrderOnTies) {
  // Pairs, the first after a zero byte: (5,9) three times, (9,3) twice, and
  // (0,5), (9,5), (3,5) once each.
  PairStatistics pairs = BuildPairTable(ScratchImage({5, 9, 5, 9, 3, 5, 9, 3}));
  // The three pairs counted once all end in 5, so their first bytes decide: 0, 3, 9. Pairs of
  // count 0 follow in the same order, from (0,0).
  const Pair expected[] = {{5, 9}, {9, 3}, {0, 5}, {3, 5}, {9, 5}, {0, 0}, {1, 0}, {2, 0}};
  for (std::size_t k = 0; k < std::size(expected); ++k) EXPECT_EQ(pairs.table[k], expected[k]) << k;
  EXPECT_EQ(pairs.Count(5 * 256 + 9), -1);
  // (7,0) is among the 123 zero-count pairs that fill the table, but (7,7) is not, so it keeps 0
  // rather than -1.
  EXPECT_EQ(pairs.Count(7 * 256 + 7), 0);
}

TEST(PairTable, FillsUpWithZeroCountPairsInOrder) {
  PairStatistics pairs = BuildPairTable(ScratchImage({}));
  // With nothing counted every pair ties at 0, so second byte 0 wins throughout and the first byte
  // runs from 0 to 127.
  for (int k = 0; k < kPairTableSize; ++k) {
    EXPECT_EQ(pairs.table[k], (std::array<std::uint8_t, 2>{static_cast<std::uint8_t>(k), 0})) << k;
  }
  PairStatistics one = BuildPairTable(ScratchImage({1, 0}));  // pairs (0,1) and (1,0)
  // Both pairs count 1, and (1,0) has the lower second byte. It is then used up, which is why
  // (2,0) follows (0,0) below.
  EXPECT_EQ(one.table[0], (std::array<std::uint8_t, 2>{1, 0}));
  EXPECT_EQ(one.table[1], (std::array<std::uint8_t, 2>{0, 1}));
  EXPECT_EQ(one.table[2], (std::array<std::uint8_t, 2>{0, 0}));
  EXPECT_EQ(one.table[3], (std::array<std::uint8_t, 2>{2, 0}));
}

// The selection as first written: every one of the 65,536 pairs put in order.
PairTable ReferencePairTable(ByteSpan scratchImage, std::vector<std::int32_t>& counts) {
  counts.assign(65536, 0);
  unsigned previous = 0;
  for (std::size_t i = kEmptyDatabaseSize; i < scratchImage.size(); ++i) {
    ++counts[previous * 256 + scratchImage[i]];
    previous = scratchImage[i];
  }
  std::vector<std::uint32_t> order(65536);
  for (std::uint32_t at = 0; at < order.size(); ++at) order[at] = at;
  // The last two tests together tell any two pairs apart, so the order is fully fixed and can be
  // compared entry by entry.
  std::stable_sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) {
    if (counts[a] != counts[b]) return counts[a] > counts[b];
    if (a % 256 != b % 256) return a % 256 < b % 256;
    return a / 256 < b / 256;
  });
  PairTable table{};
  for (int k = 0; k < kPairTableSize; ++k) {
    table[k] = {static_cast<std::uint8_t>(order[k] / 256), static_cast<std::uint8_t>(order[k] % 256)};
    // The marks can be set only after the sort, whose comparison reads counts.
    counts[order[k]] = -1;
  }
  return table;
}

TEST(PairTable, SameChoiceAsSortingEveryPair) {
  std::mt19937 random(2026);
  // Alphabets from 1 to 256 bytes wide give from one to tens of thousands of
  // distinct pairs, around the 128 that the table holds, and many ties.
  for (int round = 0; round < 120; ++round) {
    // The first forty rounds go through widths 1 to 20 twice. A width of 11 gives at most 121
    // pairs and one more from the leading zero byte, so zero-count pairs must fill the table.
    const std::uint32_t width = round < 40 ? 1 + round % 20 : 1 + static_cast<std::uint32_t>(random() % 256);
    const std::uint32_t base = static_cast<std::uint32_t>(random() % 256);
    Bytes scratch(kEmptyDatabaseSize, 0x55);
    const std::size_t size = random() % (round % 4 == 0 ? 40 : 3000);
    for (std::size_t i = 0; i < size; ++i)
      scratch.push_back(static_cast<std::uint8_t>((base + random() % width) % 256));
    std::vector<std::int32_t> counts;
    const PairTable expected = ReferencePairTable(scratch, counts);
    const PairStatistics pairs = BuildPairTable(scratch);
    ASSERT_EQ(pairs.table, expected) << "round " << round;
    std::vector<std::int32_t> chosen(65536);
    // Asking for each pair also covers the first bytes without a row (0) and the chosen pairs
    // (-1), which comparing the tables would not.
    for (std::uint32_t pair = 0; pair < 65536; ++pair) chosen[pair] = pairs.Count(pair);
    ASSERT_EQ(chosen, counts) << "round " << round;
  }
}

TEST(PairTable, ReadRecordByRecordAsTheWholeImage) {
  // Pairs span the record list and the records, and one record to the next;
  // an empty record and a database of none are among them.
  std::mt19937 random(7);
  for (int records = 0; records < 40; records += 13) {
    Database scratch("scratch", "Crea", "Type");
    for (int r = 0; r < records; ++r) {
      // A remainder by 1 is 0, so record 3 is empty whenever it exists: the byte before it must
      // carry over to the record after it.
      Bytes record(random() % (r == 3 ? 1 : 90));
      for (std::uint8_t& b : record) b = static_cast<std::uint8_t>(random() % 5 * 60);
      ASSERT_TRUE(scratch.AppendRecord(record));
    }
    const PairStatistics whole = BuildPairTable(scratch.Image());
    const PairStatistics byRecord = BuildPairTable(scratch);
    ASSERT_EQ(byRecord.table, whole.table) << records;
    for (std::uint32_t pair = 0; pair < 65536; ++pair) ASSERT_EQ(byRecord.Count(pair), whole.Count(pair)) << pair;
    // Counted as they are added to a scratch database that keeps only their sizes.
    Database sizes("scratch", "Crea", "Type");
    // From here only the sizes are kept, so the counter must be given each record's bytes itself.
    sizes.KeepSizesOnly();
    PairCounter counter;
    for (std::size_t r = 0; r < scratch.RecordCount(); ++r) {
      counter.AddRecord(scratch.Record(r));
      ASSERT_TRUE(sizes.AppendRecord(scratch.Record(r)));
    }
    // Finish comes last because the record list it counts depends on the sizes of all records.
    const PairStatistics asAdded = counter.Finish(sizes);
    ASSERT_EQ(asAdded.table, whole.table) << records;
    for (std::uint32_t pair = 0; pair < 65536; ++pair) ASSERT_EQ(asAdded.Count(pair), whole.Count(pair)) << pair;
  }
}

TEST(PairEncoding, EncodingRules) {
  // Counts (a,b) three times, (b,a), (b,b) and (200,130) twice, and (0,a), (b,200) and (130,200)
  // once. All seven fit into the table.
  PairStatistics pairs = BuildPairTable(ScratchImage({'a', 'b', 'a', 'b', 'a', 'b', 'b', 'b', 200, 130, 200, 130}));
  auto encoded = [&](Bytes plain) {
    Bytes crec = EncodeCrecRecord(pairs.index, plain);
    return Bytes(crec.begin() + 12, crec.end());
  };
  // Place k in the table is encoded as the byte 128 + k. The assertions stop the test before a -1
  // could be used as a place.
  int ab = -1, bb = -1, high = -1;
  for (int k = 0; k < kPairTableSize; ++k) {
    if (pairs.table[k] == Pair{'a', 'b'}) ab = k;
    if (pairs.table[k] == Pair{'b', 'b'}) bb = k;
    if (pairs.table[k] == Pair{200, 130}) high = k;
  }
  ASSERT_GE(ab, 0);
  ASSERT_GE(bb, 0);
  ASSERT_GE(high, 0);
  // (b,200) stands in the table: a pair with a high second byte is one byte like any other.
  int b200 = -1;
  for (int k = 0; k < kPairTableSize; ++k) {
    if (pairs.table[k] == Pair{'b', 200}) b200 = k;
  }
  ASSERT_GE(b200, 0);
  // Pairs are taken from the left: (b,200) uses up the 200, so (200,130) is not formed, and the
  // 130 left over needs 127 in front.
  EXPECT_EQ(encoded({'b', 200, 130}), (Bytes{static_cast<std::uint8_t>(128 + b200), 127, 130}));
  EXPECT_EQ(encoded({'a', 'b', 'a', 'b'}),
            (Bytes{static_cast<std::uint8_t>(128 + ab), static_cast<std::uint8_t>(128 + ab)}));
  EXPECT_EQ(encoded({'a', 'b', 'b'}),
            (Bytes{static_cast<std::uint8_t>(128 + ab), 'b'}));  // (b,b) not tried after (a,b)
  EXPECT_EQ(encoded({'x', 'a'}), (Bytes{'x', 'a'}));             // the last byte stands alone
  EXPECT_EQ(encoded({200, 130}), (Bytes{127, 200, 127, 130}));   // a high first byte is never a pair
}

TEST(PairEncoding, DecodingGivesBackEveryRecord) {
  std::mt19937 random(12345);
  for (int table = 0; table < 12; ++table) {
    // Scratch bytes from a small alphabet, half of it 128 and above, so that
    // the table holds pairs with high bytes on either side.
    Bytes scratch(kEmptyDatabaseSize, 0);
    std::size_t size = random() % 600;
    for (std::size_t i = 0; i < size; ++i) {
      scratch.push_back(
          static_cast<std::uint8_t>(table % 3 == 0 ? 128 + random() % 4 : random() % 6 + (random() % 2) * 250));
    }
    PairStatistics pairs = BuildPairTable(scratch);
    for (int round = 0; round < 25; ++round) {
      Bytes plain;
      std::size_t plainSize = random() % 400;
      bool allHigh = round % 5 == 0;
      for (std::size_t i = 0; i < plainSize; ++i) {
        // Either 127 to 255, or 0 to 7 and 248 to 255. The second choice overlaps the mixed
        // scratch bytes, so pairs are found, and adds bytes that were not counted.
        plain.push_back(
            static_cast<std::uint8_t>(allHigh ? 127 + random() % 129 : random() % 8 + (random() % 3 == 0) * 248));
      }
      Bytes crec = EncodeCrecRecord(pairs.index, plain);
      if (allHigh) {
        // Bytes from 127 up begin no pair and take 127 in front, so 100 of them make a record of
        // 12 + 200 bytes.
        EXPECT_EQ(crec.size(), 12 + 2 * plain.size());
      }
      std::optional<Bytes> decoded = DecodePairs(pairs.table, crec);
      ASSERT_TRUE(decoded) << table << " " << round;
      EXPECT_EQ(*decoded, plain) << table << " " << round;
    }
  }
}

struct Compiled {
  Database database;
  std::string output;
};

Compiled Compile(std::string_view source) {
  StringConsole console;
  RunOptions options;
  options.quietMode = true;
  Database db = CompileSource(source, {"s.txt", "o.pdb", "C", ""}, options, console).database;
  return {std::move(db), console.Output()};
}

std::string Tag(ByteSpan record) { return std::string(record.begin(), record.begin() + 4); }

TEST(CompressedObjects, CtabFirstAndEveryNumberOneHigher) {
  const std::string source =
      "TRES t\n TEXT \"resource\"\n"
      "LABEL a\n X 1\n Y 1\n TEXT \"see @t and @b\"\n LINKS b\n COMPRESS\n"
      "LABEL b\n X 1\n Y 1\n TEXT @t\n";
  // Without COMPRESS there is no CTAB record, and the text resource is record 0.
  Compiled plain = Compile("TRES t\n TEXT \"resource\"\nLABEL b\n X 1\n Y 1\n TEXT @t\n");
  ASSERT_EQ(plain.database.RecordCount(), 2u);
  EXPECT_EQ(Tag(plain.database.Record(0)), "TRES");

  Compiled c = Compile(source);
  ASSERT_EQ(c.database.RecordCount(), 4u);
  EXPECT_EQ(Tag(c.database.Record(0)), "CTAB");
  // 128 pairs of two bytes take 256 bytes; the other 12 are the record's own.
  EXPECT_EQ(c.database.Record(0).size(), 268u);
  EXPECT_EQ(Tag(c.database.Record(1)), "TRES");
  EXPECT_EQ(Tag(c.database.Record(2)), "CREC");
  EXPECT_EQ(Tag(c.database.Record(3)), "IHDR");

  std::optional<PairTable> table = ReadPairTable(c.database.Record(0));
  ASSERT_TRUE(table);
  std::optional<Bytes> label = DecodePairs(*table, c.database.Record(2));
  ASSERT_TRUE(label);
  ByteReader in{*label};
  in.Seek(4);
  ObjectRecord header = ReadObjectHeader(in);
  EXPECT_EQ(header.compressed, 1);
  // CTAB is record 0, t is 1, a is 2 and b is 3. Links and text references must both use these
  // shifted numbers.
  EXPECT_EQ(header.links[0], 3);
  std::string text(label->begin(), label->end());
  // The length is given so that the closing NUL, the 24th character, is part of the search.
  EXPECT_NE(text.find(std::string("see @00001@ and @00003@\0", 24)), std::string::npos);
  const ByteSpan last = c.database.Record(3);
  EXPECT_EQ(std::string(last.end() - 4, last.end()), std::string("!@1\0", 4));
}

TEST(CompressedObjects, RequiredFieldWarningInScanningAndEmittingPass) {
  Compiled c = Compile("LABEL\n X 1\n TEXT \"x\"\n COMPRESS\n");
  // The object is compressed, so the scanning pass reads it as well as the pass that writes it,
  // and each reports the missing field.
  EXPECT_EQ(c.output,
            "   Warning (line 4): Required field Y missing from object LABEL\n"
            "   Warning (line 4): Required field Y missing from object LABEL\n");
}

}  // namespace
}  // namespace folio
