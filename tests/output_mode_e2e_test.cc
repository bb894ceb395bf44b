// End-to-end tests of the mode of the files the programs write: what the umask leaves of 0666 for a new file, the
// old mode for a replaced one.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "tests/support/run_program.h"

namespace folio::testing {
namespace {

TEST(OutputMode, NewFilesGetWhatTheUmaskLeavesReplacedOnesKeepTheirMode) {
  if (!IsPosixSystem()) GTEST_SKIP() << "POSIX-only: file modes and the umask";
  struct Case {
    mode_t umask;
    mode_t mode;
  } cases[] = {{027, 0640}, {022, 0644}};
  for (const Case& c : cases) {
    for (bool existing : {false, true}) {
      TempDir dir;
      dir.Write("doc.txt", "LABEL l\n X 1\n Y 2\n TEXT \"hi\"\n");
      if (existing) {
        dir.Write("out.pdb", "old");
        dir.Write("out.txt", "old");
        ASSERT_EQ(chmod(dir.File("out.pdb").c_str(), 0755), 0);
        ASSERT_EQ(chmod(dir.File("out.txt").c_str(), 0600), 0);
      }
      ProgramResult built, listed;
      {
        UmaskForTest mask(c.umask);
        built = RunProgram(FOLIOBUILD_PATH, {"doc.txt", "out.pdb", "-q"}, "", dir.path());
        listed = RunProgram(FOLIOREAD_PATH, {"out.pdb", "out.txt", "-q"}, "", dir.path());
      }
      ASSERT_EQ(built.exitStatus, 0) << built.output;
      ASSERT_EQ(listed.exitStatus, 0) << listed.output;
      EXPECT_EQ(PermissionsOf(dir.File("out.pdb")), existing ? 0755 : c.mode)
          << std::oct << "umask " << c.umask << ", existing " << existing;
      // A listing kept at 0600, as one that holds the password in its KEY line should be, stays so.
      EXPECT_EQ(PermissionsOf(dir.File("out.txt")), existing ? 0600 : c.mode)
          << std::oct << "umask " << c.umask << ", existing " << existing;
    }
  }
}

}  // namespace
}  // namespace folio::testing
