// Tests of the big-endian primitives, the in-memory database and the header readers.
#include "container/pdb_container.h"

#include <gtest/gtest.h>

namespace folio {
namespace {

Bytes Filled(std::size_t n, std::uint8_t value) { return Bytes(n, value); }

TEST(PdbContainer, EmptyDatabaseLayout) {
  Bytes image = CreateDatabase("Doc", "Vrnl", "Vfol").Image();
  ASSERT_EQ(image.size(), 80u);
  EXPECT_EQ(image[0], 'D');
  EXPECT_EQ(image[1], 'o');
  EXPECT_EQ(image[2], 'c');
  EXPECT_EQ(image[3], 0);
  for (std::size_t i = 4; i < 24; ++i) EXPECT_EQ(image[i], 0xFF) << i;
  for (std::size_t i = 24; i < 32; ++i) EXPECT_EQ(image[i], 0x00) << i;
  const Bytes rest(image.begin() + 32, image.end());
  const Bytes expected = {0x00, 0x08, 0x00, 0x00,                          // attributes, version
                          0x33, 0xB8, 0xBD, 0xA5, 0x33, 0xB8, 0xBD, 0xA5,  // creation, modification
                          0x33, 0xB8, 0xBD, 0xA5, 0x00, 0x00, 0x00, 0x01,  // backup, modification number
                          0,    0,    0,    0,    0,    0,    0,    0,     // app info, sort info
                          'V',  'f',  'o',  'l',  'V',  'r',  'n',  'l',   // type, creator
                          0,    0,    0,    0,    0,    0,    0,    0,     // seed, next list
                          0,    0,    0,    0};                            // count, gap
  EXPECT_EQ(rest, expected);
  DatabaseHeader header = ReadDatabaseHeader(image);
  EXPECT_EQ(header.recordCount, 0);
  EXPECT_EQ(header.typeCode, FourCC("Vfol"));
  EXPECT_EQ(header.creatorCode, FourCC("Vrnl"));
}

TEST(PdbContainer, NameOf31CharactersFillsTheFieldAndLongerNamesAreCut) {
  std::string name(40, 'n');
  Bytes image = CreateDatabase(name, "Vrnl", "Vfol").Image();
  for (std::size_t i = 0; i < 31; ++i) EXPECT_EQ(image[i], 'n');
  EXPECT_EQ(image[31], 0);
  EXPECT_EQ(image[32], 0);
}

TEST(PdbContainer, AppendsMoveEveryRecordEightBytesOn) {
  Database db = CreateDatabase("Doc", "Vrnl", "Vfol");
  ASSERT_TRUE(db.AppendRecord(Filled(10, 0xAA)));
  Bytes one = db.Image();
  ASSERT_EQ(one.size(), 98u);
  ByteReader in{one};
  in.Seek(76);
  EXPECT_EQ(GetBE16(in), 1);
  EXPECT_EQ(GetBE32(in), 88u);
  EXPECT_EQ(GetBE32(in), 0u);

  ASSERT_TRUE(db.AppendRecord(Filled(20, 0xBB)));
  Bytes two = db.Image();
  ASSERT_EQ(two.size(), 126u);
  EXPECT_EQ(ReadRecordSpan(two, 0).offset, 96u);
  EXPECT_EQ(ReadRecordSpan(two, 1).offset, 106u);
  EXPECT_EQ(two[94], 0);
  EXPECT_EQ(two[95], 0);
  EXPECT_EQ(ReadRecordSpan(two, 0).size, 10);
  EXPECT_EQ(ReadRecordSpan(two, 1).size, 20);
  EXPECT_EQ(RecordBytes(two, 1).size(), 20u);
  EXPECT_EQ(RecordBytes(two, 1)[0], 0xBB);
}

TEST(PdbContainer, SizesOnlyDatabaseListsItsRecordsAndKeepsItsLimit) {
  Database whole("Scratch", "Vrnl", "Vfol", 3);
  Database sizes("Scratch", "Vrnl", "Vfol", 3);
  sizes.KeepSizesOnly();
  for (std::size_t size : {10u, 0u, 300u}) {
    EXPECT_FALSE(sizes.Full());
    ASSERT_TRUE(whole.AppendRecord(Filled(size, 0xAA)));
    ASSERT_TRUE(sizes.AppendRecord(Filled(size, 0xAA)));
  }
  EXPECT_EQ(sizes.RecordCount(), 3u);
  EXPECT_TRUE(sizes.Full());
  EXPECT_FALSE(sizes.CanAppend(0));
  EXPECT_FALSE(sizes.AppendRecord({}));
  EXPECT_EQ(sizes.HeaderAndRecordList(), whole.HeaderAndRecordList());
}

TEST(PdbContainer, AppendFailsPastTheSixteenBitCount) {
  Database db = CreateDatabase("Big", "Vrnl", "Vfol");
  for (std::size_t i = 0; i < kMaxRecords; ++i) ASSERT_TRUE(db.AppendRecord({}));
  EXPECT_FALSE(db.AppendRecord(Bytes{1}));
  Bytes image = db.Image();
  EXPECT_EQ(ReadDatabaseHeader(image).recordCount, 65535);  // unsigned, not -1
}

TEST(PdbContainer, RecordLimitBelowTheSixteenBitCount) {
  Database small("Small", "Vrnl", "Vfol", 3);
  for (int i = 0; i < 3; ++i) {
    EXPECT_FALSE(small.Full());
    ASSERT_TRUE(small.AppendRecord(Bytes{1}));
  }
  EXPECT_TRUE(small.Full());
  EXPECT_FALSE(small.AppendRecord({}));
  EXPECT_EQ(small.RecordCount(), 3u);
  Database copy = small;  // a copy keeps the limit
  EXPECT_FALSE(copy.AppendRecord({}));

  Database capped("Big", "Vrnl", "Vfol", 70000);  // never more than the count field holds
  for (std::size_t i = 0; i < kMaxRecords; ++i) ASSERT_TRUE(capped.AppendRecord({}));
  EXPECT_TRUE(capped.Full());
  EXPECT_FALSE(capped.AppendRecord({}));
}

// Records of every size, across the blocks' boundaries and larger than any
// block, read back whole once later ones are added.
TEST(RecordBlocks, RecordsStayWhereTheyWereAdded) {
  RecordBlocks blocks;
  std::vector<Bytes> added;
  const std::size_t sizes[] = {0, 1, 7, 40000, 70000, 200000, 300000, 1, 0, 262144, 5, 600000, 3};
  for (int round = 0; round < 3; ++round) {
    for (std::size_t size : sizes) {
      added.push_back(Filled(size, static_cast<std::uint8_t>(added.size())));
      blocks.Add(added.back());
    }
  }
  ASSERT_EQ(blocks.Count(), added.size());
  auto same = [&](std::size_t i) {
    const ByteSpan at = blocks.At(i);
    return blocks.Size(i) == added[i].size() && Bytes(at.begin(), at.end()) == added[i];
  };
  for (std::size_t i = 0; i < added.size(); ++i) EXPECT_TRUE(same(i)) << i;
}

TEST(PdbContainer, ReadersGiveEndOfFileValues) {
  const Bytes bytes = {0xFF, 0xFE, 0x12};
  ByteReader in{bytes};
  EXPECT_EQ(GetBE16(in), -2);
  EXPECT_EQ(GetBE32(in), 0x12FFFFFFu);
  EXPECT_EQ(GetBE32(in), 0xFFFFFFFFu);
  EXPECT_EQ(GetBE16(in), -1);
  EXPECT_EQ(in.GetByte(), -1);
}

TEST(PdbContainer, ShortAndDamagedFiles) {
  // A file too short to hold the count has none; its creator reads as all ones.
  Bytes shortFile(62, 0);
  DatabaseHeader header = ReadDatabaseHeader(shortFile);
  EXPECT_EQ(header.recordCount, 0);
  EXPECT_EQ(header.creatorCode, 0xFFFFFFFFu);

  // Two records whose offsets go backwards, the second beyond the end.
  Database db = CreateDatabase("X", "Vrnl", "Vfol");
  db.AppendRecord(Filled(4, 1));
  db.AppendRecord(Filled(4, 2));
  Bytes image = db.Image();
  image[78 + 3] = 200;  // record 0 now starts past record 1 and past the end
  EXPECT_TRUE(RecordBytes(image, 0).empty());
  image[78 + 3] = 96;
  image[86 + 3] = 250;  // record 1 beyond the end of the file
  EXPECT_EQ(RecordBytes(image, 0).size(), static_cast<std::size_t>(image.size() - 96));
  EXPECT_TRUE(RecordBytes(image, 1).empty());
}

}  // namespace
}  // namespace folio
