// End-to-end tests of foliobuild --check: warnings for what the author likely did not mean.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/run_program.h"

namespace folio {
namespace {

using folio::testing::ProgramResult;
using folio::testing::RunProgram;
using folio::testing::TempDir;

// One of each warning, and what draws none: an address, a mark before a
// blank, a pop-up's own area over everything, boxes edge to edge.
constexpr const char* kMeant =
    "TRES used\n TEXT \"see @menu and @beanz, mail a@b.com, # 1, #nothing.\"\n"
    "TRES lonely\n TEXT \"nobody\"\n"
    "LIST menu\n X 150\n Y 0\n W 20\n H 50\n TEXT @used\n"
    "LIST other\n X 10\n Y 60\n W 50\n H 50\n TEXT \"x\"\n"
    "LIST third\n X 30\n Y 90\n W 50\n H 50\n TEXT \"y\"\n"
    "LIST beside\n X 60\n Y 60\n W 20\n H 20\n TEXT \"z\"\n"
    "POPWINDOW pop\n X 0\n Y 0\n W 160\n H 160\n BX 100\n BY 145\n BW 30\n BH 12\n BTEXT \"Pop\"\n TEXT \"p\"\n"
    "GOTO go\n BX 125\n BY 150\n BW 30\n BH 12\n BTEXT \"Go\"\n LINKS menu\n";

TEST(FoliobuildCheck, EachWarningOnceAtItsObjectsLine) {
  TempDir dir;
  dir.Write("meant.txt", kMeant);
  ProgramResult plain = RunProgram(FOLIOBUILD_PATH, {"meant.txt", "out.pdb", "-q", "--strict"}, "", dir.path());
  EXPECT_EQ(plain.exitStatus, 0);
  EXPECT_EQ(plain.errors, "");
  const std::string unchecked = dir.Read("out.pdb");
  ProgramResult r = RunProgram(FOLIOBUILD_PATH, {"meant.txt", "out.pdb", "-q", "--check"}, "", dir.path());
  EXPECT_EQ(r.exitStatus, 0);
  EXPECT_EQ(r.output, plain.output);
  EXPECT_EQ(r.errors,
            "meant.txt:1: warning: inline reference @beanz names no ID\n"
            "meant.txt:1: warning: inline reference #nothing names no ID\n"
            "meant.txt:3: warning: text resource that nothing refers to\n"
            "meant.txt:5: warning: area (150,0,20,50) extends beyond the 160x160 screen\n"
            "meant.txt:11: warning: area overlaps the area of third on page 1\n"
            "meant.txt:17: warning: area overlaps the area of other on page 1\n"
            "meant.txt:29: warning: button overlaps the button of go on page 1\n"
            "meant.txt:40: warning: button (125,150,30,12) extends beyond the 160x160 screen\n"
            "meant.txt:40: warning: button overlaps the button of pop on page 1\n");
  EXPECT_TRUE(dir.Read("out.pdb") == unchecked);
  EXPECT_EQ(RunProgram(FOLIOBUILD_PATH, {"meant.txt", "c.pdb", "-q", "--check", "--strict"}, "", dir.path()).exitStatus,
            2);
  // In the GNU style the checks' warnings stand among the compiler's, in line order.
  dir.Write("both.txt", "BOGUS\nTRES lonely\n TEXT \"a\"\n");
  ProgramResult gnu =
      RunProgram(FOLIOBUILD_PATH, {"both.txt", "b.pdb", "-q", "--check", "--diagnostics=gnu"}, "", dir.path());
  EXPECT_EQ(gnu.errors,
            "both.txt:1: warning: Unknown tag BOGUS found\n"
            "both.txt:2: warning: text resource that nothing refers to\n");
}

TEST(FoliobuildCheck, TheTourDrawsNone) {
  TempDir dir;
  dir.Write("tour.txt", folio::testing::ReadFile(EXAMPLES_DIR "/tour.txt"));
  dir.Write("art.pdb", folio::testing::ReadFile(EXAMPLES_DIR "/art.pdb"));
  ProgramResult r = RunProgram(FOLIOBUILD_PATH, {"tour.txt", "-q", "--check", "--strict"}, "", dir.path());
  EXPECT_EQ(r.exitStatus, 0);
  EXPECT_EQ(r.errors, "");
}

}  // namespace
}  // namespace folio
