// Tests of folioview's default output name, and of --serve in a build without the server.
#include "viewer/folioview.h"

#include <gtest/gtest.h>

namespace folio {
namespace {

// Only a dot inside the last part of the path starts an extension: "a.b/folio" keeps its
// directory's dot, "x.y.z" loses just ".z", and ".hidden" has none to lose.
TEST(Folioview, DefaultOutputName) {
  struct Case {
    const char* input;
    const char* output;
  };
  const Case cases[] = {
      {"tour.txt", "tour.html"},   {"tour.pdb", "tour.html"},           {"Doc.PDB", "Doc.html"},
      {"folio", "folio.html"},     {"a.b/folio", "a.b/folio.html"},     {"dir/x.y.z", "dir/x.y.html"},
      {".hidden", ".hidden.html"}, {"dir/.hidden", "dir/.hidden.html"},
  };
  for (const Case& c : cases) EXPECT_EQ(DefaultOutputName(c.input), c.output) << c.input;
}

// A program without the server (folioview where folioview-serve cannot be
// run, and the cross builds) says so, reads nothing and exits 2; the server
// is tested by the serve end-to-end tests.
TEST(Folioview, ServeWithoutTheServer) {
  StringConsole console;
  StringConsole errors;
  EXPECT_EQ(RunFolioview({"folioview", "--serve", "no-such-source.txt", "-q"}, console, errors), 2);
  EXPECT_EQ(console.Output(), "");
  EXPECT_EQ(errors.Output(), "folioview: --serve is not available in this build\n");
}

}  // namespace
}  // namespace folio
