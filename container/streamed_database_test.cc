// Tests that a database written as its records come is byte for byte the one held in memory.
#include "container/streamed_database.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace folio {
namespace {

using testing::IsPosixSystem;
using testing::ReadFile;
using testing::TempDir;

// The room is made for the records expected; where fewer or more come, the
// file is written anew. Either way it is the image of the same database
// held in memory.
TEST(StreamedDatabase, FileIsTheImageWhateverCountWasExpected) {
  struct Case {
    std::size_t expected;
    std::size_t added;
  };
  const Case cases[] = {{0, 0}, {3, 3}, {5, 2}, {1, 4}, {0, 3}, {2, 0}, {1000, 1000}};
  for (const Case& c : cases) {
    TempDir dir;
    const std::string target = dir.File("out.pdb");
    PendingFile file;
    ASSERT_TRUE(file.Open(target));
    ASSERT_TRUE(file.Rewritable());
    StreamedDatabase stream(file);
    Database streamed = CreateDatabase("Doc", "Vrnl", "Vfol");
    Database held = CreateDatabase("Doc", "Vrnl", "Vfol");
    stream.Begin(c.expected);
    streamed.StreamRecordsTo([&stream](ByteSpan record) { stream.Add(record); });
    for (std::size_t k = 0; k < c.added; ++k) {
      const Bytes record(k % 7 * 100 + 1, static_cast<std::uint8_t>('a' + k % 26));
      ASSERT_TRUE(streamed.AppendRecord(record));
      ASSERT_TRUE(held.AppendRecord(record));
    }
    ASSERT_TRUE(stream.Finish(streamed)) << c.expected << " " << c.added;
    ASSERT_TRUE(file.Commit());
    const Bytes image = held.Image();
    EXPECT_EQ(ReadFile(target), std::string(image.begin(), image.end())) << c.expected << " " << c.added;
  }
}

// A target written directly (a device) can be neither written over nor read back.
TEST(StreamedDatabase, DeviceTargetIsNotRewritable) {
  if (!IsPosixSystem()) GTEST_SKIP() << "POSIX-only: /dev/null";
  PendingFile file;
  ASSERT_TRUE(file.Open("/dev/null"));
  EXPECT_FALSE(file.Rewritable());
  EXPECT_FALSE(file.ReadAt(0, 1));
  EXPECT_FALSE(file.WriteAt(0, "x"));
  EXPECT_FALSE(file.Write("x"));  // the failed write is remembered
}

}  // namespace
}  // namespace folio
