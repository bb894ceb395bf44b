// Tests of the image import over image bytes in memory.
#include "compiler/image_import.h"

#include <gtest/gtest.h>

namespace folio {
namespace {

TEST(ImageImport, StopsWhenTheDatabaseIsFull) {
  // Three records, the last first; the count claims 65,535 in a short file,
  // and the rest beyond the file would come in empty.
  Database art = CreateDatabase("Art", "Pnt1", "Pict");
  for (int b = 1; b <= 3; ++b) art.AppendRecord(Bytes(2, static_cast<std::uint8_t>(b)));
  Bytes image = art.Image();
  image[76] = 0xFF;
  image[77] = 0xFF;
  Database db("Doc", "Vrnl", "Vfol", 4);
  db.AppendRecord(Bytes{9});
  StringConsole console;
  ImportImageRecords(image, db, RunOptions{}, console);
  EXPECT_EQ(console.Output(), "Adding image database (65535 records)");
  ASSERT_EQ(db.RecordCount(), 4u);
  for (std::size_t i = 1; i < 4; ++i) EXPECT_TRUE(db.Record(i).empty()) << i;

  Database all("Doc", "Vrnl", "Vfol");
  ImportImageRecords(art.Image(), all, RunOptions{.quietMode = true}, console);
  ASSERT_EQ(all.RecordCount(), 3u);
  EXPECT_EQ(Bytes(all.Record(0).begin(), all.Record(0).end()), (Bytes{3, 3}));
  EXPECT_EQ(Bytes(all.Record(2).begin(), all.Record(2).end()), (Bytes{1, 1}));
}

}  // namespace
}  // namespace folio
