// Tests of the record reader: objects, text resources and compressed records decoded, everything else refused.
#include "folio/record_reader.h"

#include <gtest/gtest.h>

#include "folio/vocabulary.h"
#include "tests/support/decoded_records.h"
#include "tests/support/fixture_database.h"

namespace folio {
namespace {

using fixture::AsBytes;
using fixture::Image;
using fixture::Object;
using fixture::ObjectBytes;
using testing::FolioObject;
using testing::ReadFolioObject;

ObjectRecord Window() {
  ObjectRecord r = Object(2);
  r.x = 7;
  r.style = 1u << 6;
  r.pages = 0x5;
  r.links[0] = 3;
  return r;
}

TEST(RecordReader, DecodesObjectsTextResourcesAndCompressedRecords) {
  const PairTable table = fixture::SomePairTable();
  const Bytes window = ObjectBytes(Window(), {"one\rtwo", "three"});
  const std::string image =
      Image({CtabRecord(table), fixture::TresBytes({"shared"}), window, fixture::Compressed(window, table),
             fixture::Compressed(fixture::TresBytes({"a", "b"}), table)});
  const FolioRecords records = OpenFolioRecords(AsBytes(image));
  ASSERT_EQ(records.recordCount, 5u);
  ASSERT_TRUE(records.pairs.has_value());

  std::optional<FolioObject> tres = ReadFolioObject(records, 1);
  ASSERT_TRUE(tres);
  EXPECT_EQ(tres->record.kind, kKindTextResource);
  EXPECT_EQ(tres->strings, std::vector<std::string>{"shared"});
  EXPECT_FALSE(tres->compressed);

  for (std::size_t n : {2u, 3u}) {
    std::optional<FolioObject> object = ReadFolioObject(records, n);
    ASSERT_TRUE(object) << n;
    EXPECT_EQ(object->record.kind, 2);
    EXPECT_EQ(object->record.x, 7);
    EXPECT_EQ(object->record.style, 1u << 6);
    EXPECT_EQ(object->record.pages, 0x5u);
    EXPECT_EQ(object->record.links[0], 3);
    EXPECT_EQ(object->strings, (std::vector<std::string>{"one\rtwo", "three"}));
    EXPECT_EQ(object->compressed, n == 3);
  }
  std::optional<FolioObject> packed = ReadFolioObject(records, 4);
  ASSERT_TRUE(packed);
  EXPECT_EQ(packed->record.kind, kKindTextResource);
  EXPECT_EQ(packed->strings, (std::vector<std::string>{"a", "b"}));
  EXPECT_TRUE(packed->compressed);
}

TEST(RecordReader, RecordsThatAreNotObjects) {
  const PairTable table = fixture::SomePairTable();
  ObjectRecord unknownKind = Object(kKindCount);
  Bytes tooManyTabs = ObjectBytes(Object(9));
  tooManyTabs[8 + 34] = 0;
  tooManyTabs[8 + 35] = 65;  // tabCount
  Bytes damagedCrec = fixture::Compressed(ObjectBytes(Window()), table);
  damagedCrec[7] = static_cast<std::uint8_t>(damagedCrec[7] + 1);  // a length the data does not decode to
  const std::string image = Image({CtabRecord(table), fixture::BytesOf("PNT\x02 picture"), ObjectBytes(unknownKind),
                                   tooManyTabs, damagedCrec, fixture::BytesOf("IH")});
  const FolioRecords records = OpenFolioRecords(AsBytes(image));
  for (std::size_t n = 0; n < 7; ++n) EXPECT_FALSE(ReadFolioObject(records, n)) << n;

  // Without a pair table at record 0, a CREC record stays undecoded.
  const std::string plainFirst = Image({ObjectBytes(Window()), fixture::Compressed(ObjectBytes(Window()), table)});
  const FolioRecords noTable = OpenFolioRecords(AsBytes(plainFirst));
  EXPECT_TRUE(ReadFolioObject(noTable, 0));
  EXPECT_FALSE(ReadFolioObject(noTable, 1));
}

// The form of each record as the lister tells them apart: an object header of
// an unknown kind, or any tag up to 40, is an unknown object; a higher tag, a
// pair table or a CREC record that decodes to no object is none. One view,
// read into again and again, gives what a fresh one gives.
TEST(RecordReader, TellsTheFormOfEveryRecord) {
  const PairTable table = fixture::SomePairTable();
  Bytes tooManyTabs = ObjectBytes(Object(9));
  tooManyTabs[8 + 35] = 65;  // tabCount
  Bytes damagedCrec = fixture::Compressed(ObjectBytes(Window()), table);
  damagedCrec[7] = static_cast<std::uint8_t>(damagedCrec[7] + 1);
  const std::string image = Image({
      CtabRecord(table),
      fixture::Compressed(fixture::TresBytes({"a"}), table),
      ObjectBytes(Window(), {"w"}),
      ObjectBytes(Object(kKindCount)),
      tooManyTabs,
      fixture::BytesOf(std::string("\0\0\0\x28", 4)),
      fixture::BytesOf(std::string("\0\0\0\x29", 4)),
      damagedCrec,
      fixture::Compressed(fixture::BytesOf("JUNK that is no object"), table),
  });
  const RecordForm expected[] = {
      RecordForm::kOther,         RecordForm::kTextResource,  RecordForm::kObject,
      RecordForm::kUnknownObject, RecordForm::kUnknownObject, RecordForm::kUnknownObject,
      RecordForm::kOther,         RecordForm::kOther,         RecordForm::kOther,
      RecordForm::kOther,  // past the last record
  };
  const FolioRecords records = OpenFolioRecords(AsBytes(image), std::size(expected) - 1);
  RecordView reused;
  for (std::size_t n = 0; n < std::size(expected); ++n) {
    ReadFolioRecord(records, n, reused);
    RecordView fresh;
    ReadFolioRecord(records, n, fresh);
    EXPECT_EQ(reused.form, expected[n]) << n;
    EXPECT_EQ(reused.record, fresh.record) << n;
    EXPECT_EQ(reused.strings, fresh.strings) << n;
    EXPECT_EQ(reused.compressed, n == 1) << n;
  }
  ReadFolioRecord(records, 1, reused);
  EXPECT_EQ(reused.strings, std::vector<std::string_view>{"a"});
  ReadFolioRecord(records, 2, reused);
  EXPECT_EQ(reused.record.x, 7);
  EXPECT_EQ(reused.strings, std::vector<std::string_view>{"w"});
}

TEST(RecordReader, FolioDatabasesByTheirCreatorCode) {
  EXPECT_TRUE(IsFolioDatabase(AsBytes(Image({}))));
  EXPECT_FALSE(IsFolioDatabase(AsBytes(Image({}, "Doc", "Vrnm"))));
  EXPECT_FALSE(IsFolioDatabase(AsBytes(std::string("LIST a\n"))));
  EXPECT_FALSE(IsFolioDatabase({}));
}

TEST(RecordReader, StringsStopAtTheEndOfTheRecord) {
  struct Case {
    const char* what;
    std::size_t cut;             // bytes removed from the end of the record
    std::uint8_t offsetsLength;  // the TOFF length's low byte, 0 to keep it
    std::vector<std::string> strings;
  };
  const Case cases[] = {
      {"whole", 0, 0, {"alpha", "beta", "gamma"}},
      {"last string cut", 3, 0, {"alpha", "beta", "gamm"}},  // the pad byte, the zero byte, "a"
      {"last two cut", 10, 0, {"alpha", "be"}},
      {"offset table longer than the record", 0, 0xF0, {"alpha", "beta", "gamma"}},
  };
  for (const Case& c : cases) {
    Bytes record = ObjectBytes(Window(), {"alpha", "beta", "gamma"});
    record.resize(record.size() - c.cut);
    const std::size_t toffLength = 8 + kIhdrBaseLength + 4 + 3;
    if (c.offsetsLength != 0) {
      record[toffLength - 2] = 0x7F;
      record[toffLength] = c.offsetsLength;
    }
    const std::string image = Image({record});
    std::optional<FolioObject> object = ReadFolioObject(OpenFolioRecords(AsBytes(image)), 0);
    ASSERT_TRUE(object) << c.what;
    EXPECT_EQ(object->strings, c.strings) << c.what;
  }
}

}  // namespace
}  // namespace folio
