/*
 * Checks control places summed through their frames, and twips-to-pixels rounding at several DPIs.
 */
#include "win32/window_controls.h"

#include <gtest/gtest.h>

namespace tailsweep {
namespace {

TEST(WindowControlsTest, PlacesInsideFramesAddTheFramesOffsets) {
  struct Case {
    int id;
    TwipsRect expected;
  };
  // The ListView sits on the window and keeps its own numbers. Option1 sits only in Frame1, giving
  // 240+120 = 360 and 1530+3720 = 5250.
  const Case cases[] = {
      {control_id::kListView1, {120, 120, 7800, 2535}},
      {control_id::kOption1, {360, 5250, 5295, 255}},
      {control_id::kText3, {840, 4620, 5670, 345}},
      {control_id::kPushButton4, {6600, 4620, 600, 345}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    TwipsRect place = PlaceInWindow(*ControlSpecOf(c.id));
    EXPECT_EQ(place.left, c.expected.left);
    EXPECT_EQ(place.top, c.expected.top);
    EXPECT_EQ(place.width, c.expected.width);
    EXPECT_EQ(place.height, c.expected.height);
  }
}

TEST(WindowControlsTest, TwipsBecomePixelsAtTheMonitorsDpi) {
  EXPECT_EQ(PixelsAt(8040, 96), 536);
  EXPECT_EQ(PixelsAt(6840, 96), 456);
  EXPECT_EQ(PixelsAt(8040, 144), 804);
  // 405*96 = 38880; adding 720 gives 39600, and 39600/1440 = 27.5 truncates to 27.
  EXPECT_EQ(PixelsAt(405, 96), 27);
  // 7000*192 + 720 = 1344720, and 1344720/1440 truncates to 933.
  EXPECT_EQ(PixelsAt(7000, 192), 933);
}

}  // namespace
}  // namespace tailsweep
