/*
 * Checks Px at the half-pixel edges: 7 twips gives 0, 8 gives 1, and 7000 gives 467.
 */
#include "ui/classic_twips.h"

#include <gtest/gtest.h>

namespace tailsweep {
namespace {

TEST(ClassicTwips, FifteenToThePixelRoundedToNearest) {
  struct Case {
    int twips;
    int pixels;
  };
  const Case cases[] = {{0, 0}, {7, 0}, {8, 1}, {15, 1}, {22, 1}, {23, 2}, {7000, 467}};
  for (const Case& c : cases) EXPECT_EQ(Px(c.twips), c.pixels) << c.twips;
}

}  // namespace
}  // namespace tailsweep
