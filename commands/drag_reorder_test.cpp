/*
 * Tests the reordering with a list of five texts and a fake view whose rows are 20 pixels high and
 * whose pointer screen row is set by hand. A fixture helper replays press, select and click. The
 * cases cover slow and jumping drags, equal texts, scrolling at the band edges, both buttons,
 * pointers, a missing icon, busy runs and removed entries.
 */
#include "commands/drag_reorder.h"

#include <gtest/gtest.h>

#include <vector>

#include "testsupport/scripted_host.h"
#include "testsupport/temp_dir.h"

namespace tailsweep {
namespace {

using Texts = std::vector<std::string>;

constexpr int kRowHeight = 20;
constexpr int kLeftButton = 1;
constexpr int kRightButton = 2;

// Rows of kRowHeight pixels from y = 0; the pointer's screen row is set by hand.
class FakeView : public ReorderView {
 public:
  explicit FakeView(const FileList& list) : list_(list) {}
  std::optional<int> HitTest(int, int y) const override {
    // y 10 gives row 1; y 500 gives row 26, past the five entries, so none.
    int row = y / kRowHeight + 1;
    if (y < 0 || row > list_.EntryCount()) return std::nullopt;
    return row;
  }
  void EnsureVisible(int index) override { made_visible.push_back(index); }
  void SetListPointer(int shape) override { pointers.push_back(shape); }
  bool LoadDragIcon(const std::string& path) override {
    icon_paths.push_back(path);
    return icon_loads;
  }
  int CursorScreenY() const override { return screen_y; }

  int screen_y = 335;  // inside the band: no scrolling
  bool icon_loads = true;
  std::vector<int> made_visible;
  std::vector<int> pointers;
  std::vector<std::string> icon_paths;

 private:
  const FileList& list_;
};

class DragReorderTest : public ::testing::Test {
 protected:
  // The window's order of events for a press on entry `index`.
  void Press(int index, int button = kLeftButton) {
    drag_.PressOnList(button, 0, 5, Y(index));
    // The entry is selected before ClickEntry, as the list makes the pressed entry current before
    // the click arrives.
    list_.SelectEntry(index);
    drag_.ClickEntry(index);
  }
  void MoveOver(int index, int button = kLeftButton) { drag_.MoveOverList(button, 0, 5, Y(index)); }
  void Release() { drag_.ReleaseOnList(kLeftButton, 0, 5, 0); }
  // The middle of the row: entry 3 sits at y 50.
  static int Y(int index) { return (index - 1) * kRowHeight + kRowHeight / 2; }

  VectorFileList list_{Texts{"1", "2", "3", "4", "5"}};
  ScriptedHost host_;
  BusyState busy_;
  FakeView view_{list_};
  DragReorder drag_{host_, busy_, list_, view_, "/opt/tailsweep"};
};

TEST_F(DragReorderTest, ASlowDragMovesTheTextOnePlacePerStep) {
  Press(3);
  // Moving over the dragged entry itself does nothing, and neither does the repeated move over 4,
  // where "3" now sits.
  MoveOver(3);
  MoveOver(4);
  MoveOver(4);
  MoveOver(5);
  Release();
  EXPECT_EQ(list_.Texts(), (Texts{"1", "2", "4", "5", "3"}));
  EXPECT_EQ(list_.SelectedEntry(), 5);
  EXPECT_EQ(drag_.DragItem(), 5);
}

TEST_F(DragReorderTest, AJumpTradesOnlyTheTwoEnds) {
  Press(1);
  // Going from entry 1 straight to 4 swaps only those two, leaving 2 and 3 in place.
  MoveOver(4);
  EXPECT_EQ(list_.Texts(), (Texts{"4", "2", "3", "1", "5"}));
  EXPECT_EQ(list_.SelectedEntry(), 4);
}

TEST_F(DragReorderTest, EqualTextsAreNeverExchanged) {
  list_.ClearEntries();
  for (const char* text : {"a", "b", "b", "c"}) list_.AppendEntry(text);
  Press(2);
  MoveOver(3);
  EXPECT_EQ(list_.Texts(), (Texts{"a", "b", "b", "c"}));
  EXPECT_EQ(drag_.DragItem(), 2);
  // The dragged id is still on entry 2, so moving over 4 swaps "b" and "c".
  MoveOver(4);
  EXPECT_EQ(list_.Texts(), (Texts{"a", "c", "b", "b"}));
}

TEST_F(DragReorderTest, ScrollsOneEntryFurtherOutsideTheBand) {
  struct Case {
    int screen_y, from, over;
    std::vector<int> made_visible;
  };
  // Each case starts fresh. The band is 305..364; outside it, the neighbour beyond the hovered
  // entry is made visible when it exists. For example, y 0 over entry 4 shows 3, and y 2000 over
  // entry 2 shows 3.
  const Case cases[] = {
      {304, 2, 1, {}},   // no entry 0
      {304, 3, 2, {1}},  // above the band: the one before
      {0, 5, 4, {3}},    {305, 3, 2, {}},
      {364, 2, 3, {}},   {365, 2, 3, {4}},  // below the band: the one after
      {365, 4, 5, {}},                      // no entry after the last
      {2000, 1, 2, {3}},
  };
  for (const Case& c : cases) {
    VectorFileList list(Texts{"1", "2", "3", "4", "5"});
    FakeView view(list);
    DragReorder drag(host_, busy_, list, view, "/opt/tailsweep");
    view.screen_y = c.screen_y;
    drag.PressOnList(kLeftButton, 0, 5, Y(c.from));
    list.SelectEntry(c.from);
    drag.ClickEntry(c.from);
    drag.MoveOverList(kLeftButton, 0, 5, Y(c.over));
    EXPECT_EQ(view.made_visible, c.made_visible) << "y " << c.screen_y << " over " << c.over;
  }
}

TEST_F(DragReorderTest, TheRightButtonDragsToo) {
  Press(2, kRightButton);
  MoveOver(1, kRightButton);
  EXPECT_EQ(list_.Texts(), (Texts{"2", "1", "3", "4", "5"}));
}

TEST_F(DragReorderTest, NothingMovesWithoutTheButtonDown) {
  Press(1);
  Release();
  MoveOver(2);
  EXPECT_EQ(list_.Texts(), (Texts{"1", "2", "3", "4", "5"}));
}

TEST_F(DragReorderTest, DragPointerFromTheClickToTheRelease) {
  Press(2);
  EXPECT_EQ(view_.icon_paths, (Texts{"/opt/tailsweep" + NativeSeparators("/drag.ico")}));
  EXPECT_EQ(view_.pointers, (std::vector<int>{pointer::kCustom}));
  Release();
  EXPECT_EQ(view_.pointers, (std::vector<int>{pointer::kCustom, pointer::kArrow}));

  view_.pointers.clear();
  // y 500 hits no entry, yet the release still sets the arrow.
  drag_.PressOnList(kLeftButton, 0, 5, 500);  // below the last entry
  Release();
  EXPECT_EQ(view_.pointers, (std::vector<int>{pointer::kArrow})) << "arrow even without a drag";
}

TEST_F(DragReorderTest, AMissingDragIconLeavesTheReorderingWorking) {
  view_.icon_loads = false;
  Press(1);
  MoveOver(2);
  EXPECT_EQ(list_.Texts(), (Texts{"2", "1", "3", "4", "5"}));
}

TEST_F(DragReorderTest, MovesResetTheWindowPointerUnlessBusy) {
  host_.pointer_shape = pointer::kCustom;
  MoveOver(1);
  EXPECT_EQ(host_.MousePointer(), pointer::kDefault);

  // Busy leaves the hourglass in place on moves, yet the press still drags.
  host_.pointer_shape = pointer::kHourglass;  // a run is going on: reordering still works
  busy_.MarkBusy();
  Press(1);
  MoveOver(2);
  EXPECT_EQ(host_.MousePointer(), pointer::kHourglass);
  EXPECT_EQ(list_.Texts(), (Texts{"2", "1", "3", "4", "5"}));
}

TEST_F(DragReorderTest, TheDraggedEntryIsFollowedAndForgottenWhenRemoved) {
  Press(3);
  Release();
  // DragItem follows the text by id, not by index.
  list_.RemoveEntryAt(1);  // "3" is now second
  EXPECT_EQ(drag_.DragItem(), 2);
  // No ClickEntry follows this press, so the earlier dragged id is kept, and moving over 1 swaps
  // "3" and "2".
  drag_.PressOnList(kLeftButton, 0, 5, 500);  // a press that hits no entry
  MoveOver(1);
  EXPECT_EQ(list_.Texts(), (Texts{"3", "2", "4", "5"})) << "carries on with the last entry";

  // Removing the entry with the dragged text leaves no dragged item, so the next move changes
  // nothing.
  list_.RemoveEntryAt(1);  // the entry holding the dragged text
  EXPECT_FALSE(drag_.DragItem().has_value());
  MoveOver(2);
  EXPECT_EQ(list_.Texts(), (Texts{"2", "4", "5"}));
}

TEST_F(DragReorderTest, AClickOnNoListedEntryDragsNothing) {
  drag_.PressOnList(kLeftButton, 0, 5, Y(1));
  // Index 6 is past the five entries, so no dragged item is set.
  drag_.ClickEntry(6);
  MoveOver(2);
  EXPECT_EQ(list_.Texts(), (Texts{"1", "2", "3", "4", "5"}));
}

}  // namespace
}  // namespace tailsweep
