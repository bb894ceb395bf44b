// Tests of a database written as its records come that need POSIX: a file-size limit makes a write fail.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <string>

#include "container/streamed_database.h"
#include "tests/support/temp_dir.h"

namespace folio {
namespace {

using testing::ReadFile;
using testing::TempDir;

// Writes that fail (here past a file-size limit, the signal it would raise
// ignored) make Finish fail, whether the room is filled in or the file is
// written anew; the target is left alone.
TEST(StreamedDatabase, AFailedWriteFailsTheFinish) {
  struct Case {
    std::size_t expected;
    std::size_t added;
  };
  const Case cases[] = {{40, 40}, {30, 40}};
  for (const Case& c : cases) {
    TempDir dir;
    const std::string target = dir.File("out.pdb");
    dir.Write("out.pdb", "old");
    PendingFile file;
    ASSERT_TRUE(file.Open(target));
    StreamedDatabase stream(file);
    Database streamed = CreateDatabase("Doc", "Vrnl", "Vfol");
    stream.Begin(c.expected);
    streamed.StreamRecordsTo([&stream](ByteSpan record) { stream.Add(record); });
    for (std::size_t k = 0; k < c.added; ++k) ASSERT_TRUE(streamed.AppendRecord(Bytes(1000, 'x')));
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    rlimit small = saved;
    small.rlim_cur = 4096;
    void (*savedHandler)(int) = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const bool finished = stream.Finish(streamed);
    (void)setrlimit(RLIMIT_FSIZE, &saved);
    (void)std::signal(SIGXFSZ, savedHandler);
    EXPECT_FALSE(finished) << c.expected;
    EXPECT_FALSE(file.Commit()) << c.expected;
    EXPECT_EQ(ReadFile(target), "old") << c.expected;
  }
}

}  // namespace
}  // namespace folio
