// Tests of the boxes on the screen: which leave it and which overlap another owner's.
#include "folio/screen_geometry.h"

#include <gtest/gtest.h>

namespace folio {
namespace {

TEST(ScreenGeometry, BoxesOffTheScreenOrWithoutSize) {
  EXPECT_EQ(BoxProblem({0, 0, 160, 160}, "area"), std::nullopt);
  EXPECT_EQ(BoxProblem({1, 2, 0, 4}, "area"), "area (1,2,0,4) has no size");
  EXPECT_EQ(BoxProblem({150, 2, 11, 4}, "button"), "button (150,2,11,4) extends beyond the 160x160 screen");
  EXPECT_EQ(BoxProblem({-1, 2, 5, 4}, "button"), "button (-1,2,5,4) extends beyond the 160x160 screen");
}

TEST(ScreenGeometry, OverlapsAreBetweenOwners) {
  struct Case {
    std::vector<OwnedBox> boxes;
    std::vector<std::optional<std::size_t>> partners;
  };
  const Case cases[] = {
      {{{{0, 0, 10, 10}, 0}, {{10, 0, 10, 10}, 1}}, {std::nullopt, std::nullopt}},  // edge to edge
      {{{{0, 0, 10, 10}, 0}, {{9, 9, 10, 10}, 1}}, {1, 0}},
      {{{{0, 0, 10, 10}, 0}, {{2, 2, 3, 3}, 0}}, {std::nullopt, std::nullopt}},  // an owner's own boxes
      // The owner's tall box hides no other owner's box below it.
      {{{{0, 0, 10, 50}, 0}, {{0, 5, 10, 30}, 1}, {{0, 20, 5, 5}, 0}}, {1, 0, 1}},
      {{{{0, 0, 20, 100}, 0}, {{0, 0, 10, 10}, 0}, {{5, 50, 10, 10}, 1}}, {2, std::nullopt, 0}},
      {{{{0, 0, 0, 10}, 0}, {{0, 0, 10, 10}, 1}}, {std::nullopt, std::nullopt}},       // no size
      {{{{170, 0, 10, 10}, 0}, {{165, 0, 10, 10}, 1}}, {std::nullopt, std::nullopt}},  // off the screen
  };
  for (const Case& c : cases) EXPECT_EQ(OverlapPartners(c.boxes), c.partners);
}

}  // namespace
}  // namespace folio
