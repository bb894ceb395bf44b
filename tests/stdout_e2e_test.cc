// End-to-end tests of a standard output that fails: closed, a full device, a pipe closed early.
#include <gtest/gtest.h>

#include "tests/support/large_folio.h"
#include "tests/support/run_program.h"

namespace folio::testing {
namespace {

// Both programs go on to write their output file as usual, then say once on
// standard error that standard output failed, and end with status 1.
TEST(FailedStandardOutput, RunGoesOnAndEndsWithOneErrorLine) {
  if (!IsPosixSystem()) GTEST_SKIP() << "POSIX-only: a closed standard output, /dev/full and a pipe closed early";
  TempDir dir;
  dir.Write("big.txt", LargeFolio(3000));
  ProgramResult built = RunProgram(FOLIOBUILD_PATH, {"big.txt", "big.pdb", "Big", "-q"}, "", dir.path());
  ASSERT_EQ(built.exitStatus, 0);
  ProgramResult listed = RunProgram(FOLIOREAD_PATH, {"big", "big2.txt"}, "", dir.path());
  ASSERT_EQ(listed.exitStatus, 0);
  const std::string database = dir.Read("big.pdb");
  const std::string listing = dir.Read("big2.txt");
  ASSERT_GT(built.output.size() + listed.output.size(), 0u);

  struct Case {
    const char* name;
    StdoutTarget target;
  } cases[] = {
      {"closed", StdoutTarget::kClosed},
      {"full device", StdoutTarget::kFullDevice},
      {"pipe closed after the first line", StdoutTarget::kPipeClosedAfterFirstLine},
  };
  for (const Case& c : cases) {
    ProgramResult build = RunWithStdout(FOLIOBUILD_PATH, {"big.txt", "out.pdb", "Big"}, dir.path(), c.target);
    EXPECT_EQ(build.errors, "foliobuild: write error on standard output\n") << c.name;
    EXPECT_EQ(build.exitStatus, 1) << c.name;
    EXPECT_TRUE(dir.Read("out.pdb") == database) << c.name;

    ProgramResult list = RunWithStdout(FOLIOREAD_PATH, {"big", "out.txt"}, dir.path(), c.target);
    EXPECT_EQ(list.errors, "folioread: write error on standard output\n") << c.name;
    EXPECT_EQ(list.exitStatus, 1) << c.name;
    EXPECT_TRUE(dir.Read("out.txt") == listing) << c.name;

    if (c.target == StdoutTarget::kPipeClosedAfterFirstLine) {
      EXPECT_EQ(build.output, "foliobuild v4.00\n");
      EXPECT_EQ(list.output, "folioread v4.00\n");
    }
    EXPECT_EQ(dir.Entries(), (std::vector<std::string>{"big.pdb", "big.txt", "big2.txt", "out.pdb", "out.txt"}))
        << c.name;
    std::remove(dir.File("out.pdb").c_str());
    std::remove(dir.File("out.txt").c_str());
  }
}

// A run whose standard output takes everything ends as before.
TEST(FailedStandardOutput, NoErrorLineWhenEveryWriteSucceeds) {
  TempDir dir;
  dir.Write("doc.txt", "LABEL l\n TEXT \"hi\"\n");
  ProgramResult built = RunProgram(FOLIOBUILD_PATH, {"doc.txt", "doc.pdb"}, "", dir.path());
  EXPECT_EQ(built.errors, "");
  EXPECT_EQ(built.exitStatus, 0);
  ProgramResult listed = RunProgram(FOLIOREAD_PATH, {"doc", "doc.txt"}, "", dir.path());
  EXPECT_EQ(listed.errors, "");
  EXPECT_EQ(listed.exitStatus, 0);
}

}  // namespace
}  // namespace folio::testing
