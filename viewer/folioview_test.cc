// Tests of folioview's default output name.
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

}  // namespace
}  // namespace folio
