/*
 * Checks the skin adapter and the hand pointer against a real MainWindow: the control list as the
 * skin sees it, where colours and sheets land, and whether cursor and icon files are loaded or
 * refused. Each test builds its own window, so no state carries from one to the next.
 */
#include "ui/main_window_chrome.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "commands/cursor_file.h"
#include "commands/startup.h"
#include "engine/port/platform_error.h"
#include "engine/port/program_folder.h"
#include "testsupport/temp_dir.h"
#include "ui/list_view.h"
#include "ui/main_window.h"
#include "ui/progress_bar.h"
#include "ui/qt_host.h"

namespace tailsweep {
namespace {

TEST(MainWindowSkin, SeesEveryControlInCreationOrderWithItsKind) {
  MainWindow form;
  QtHost host(form);
  MainWindowSkin skin(form, host);
  using K = ControlKind;
  // Creation order from BuildControls, nested controls included: 6 is Frame1, 7 and 8 the two
  // options, 9 Frame4, 10 Text3, 11 the folder button and 12 the progress bar.
  const K expected[] = {K::kListView,     K::kPushButton, K::kPushButton, K::kPushButton,
                        K::kPushButton,   K::kPushButton, K::kFrame,      K::kOptionButton,
                        K::kOptionButton, K::kFrame,      K::kTextBox,    K::kPushButton,
                        K::kProgressBar};
  ASSERT_EQ(skin.ControlCount(), static_cast<int>(std::size(expected)));
  for (int i = 0; i < skin.ControlCount(); ++i) EXPECT_EQ(skin.ControlKindAt(i), expected[i]) << i;
}

TEST(MainWindowSkin, ColoursAndTheSheetReachTheirPlaces) {
  MainWindow form;
  QtHost host(form);
  MainWindowSkin skin(form, host);
  EXPECT_EQ(QtColorOf(0x00336699), QColor(0x99, 0x66, 0x33));
  EXPECT_EQ(QtColorOf(kButtonFaceColor), QApplication::palette().color(QPalette::Button));

  skin.SetBackColor(kButtonFaceColor);
  // 0x000000FF has only the low byte set, which is red, so Option1 must read QColor(255, 0, 0).
  skin.SetControlBackColor(7, 0x000000FF);  // Option1
  EXPECT_EQ(form.palette().color(QPalette::Window), QtColorOf(kButtonFaceColor));
  EXPECT_EQ(form.Option1()->palette().color(QPalette::Window), QColor(255, 0, 0));
  EXPECT_EQ(form.Text3()->palette().color(QPalette::Window), QColor(Qt::white));

  // A controls-only scope must leave the form's own sheet alone and put the text on each direct
  // child, such as PushButton8 and ListView1.
  skin.ApplySkinSheet("QPushButton { color: red; }", SkinScope{false, false, false});
  EXPECT_FALSE(form.styleSheet().contains("color: red")) << "controls only";
  EXPECT_TRUE(form.PushButton8()->styleSheet().contains("color: red"));
  EXPECT_TRUE(form.ListView1()->styleSheet().contains("color: red"));
  skin.ApplySkinSheet("QPushButton { color: blue; }", SkinScope{true, true, false});
  EXPECT_TRUE(form.styleSheet().contains("color: blue"));
  // The skin sheet names no font, so the prepended rules keep bold on the options and 11.25 points
  // on the push buttons.
  EXPECT_TRUE(form.Option2()->font().bold()) << "the program's fonts stay";
  EXPECT_EQ(form.PushButton1()->font().pointSizeF(), 11.25);
}

TEST(MainWindowHandPointer, LoadsTheShippedCursorAndRefusesWhatIsNoPicture) {
  MainWindow form;
  MainWindowHandPointer hand(form);
  // The hotspot {5, 1} must come through as the cursor's hot spot once pointer 99 is chosen.
  hand.SetCustomPointerPicture(ProgramFolder() + "/HAND-M.CUR", CursorHotspot{5, 1});
  form.SetMousePointer(99);
  EXPECT_EQ(form.cursor().shape(), Qt::BitmapCursor);
  EXPECT_EQ(form.cursor().hotSpot(), QPoint(5, 1));

  TempDir dir;
  MainWindow other;
  MainWindowHandPointer broken(other);
  try {
    // Plain text cannot be read even as a cursor file, so the load throws; since no custom pointer
    // was ever set, pointer 99 then falls back to the arrow.
    broken.SetCustomPointerPicture(dir.WriteFile("HAND-M.CUR", "not a picture"), {});
    ADD_FAILURE() << "accepted";
  } catch (const PlatformError& e) {
    EXPECT_EQ(e.kind(), ErrorKind::kInvalidPicture);
  }
  other.SetMousePointer(99);
  EXPECT_EQ(other.cursor().shape(), Qt::ArrowCursor);
}

TEST(ListViewDragIcon, TheShippedIconBecomesTheListPointerAndAMissingOneKeepsTheArrow) {
  ListView list;
  EXPECT_FALSE(list.LoadDragIcon("/nonexistent/drag.ico"));
  list.SetListPointer(99);
  EXPECT_EQ(list.viewport()->cursor().shape(), Qt::ArrowCursor);
  // The icon turns the viewport's pointer into a bitmap at once, because pointer 99 was already
  // chosen; choosing 1 then gives the arrow.
  EXPECT_TRUE(list.LoadDragIcon(ProgramFolder() + "/drag.ico"));
  EXPECT_EQ(list.viewport()->cursor().shape(), Qt::BitmapCursor);
  list.SetListPointer(1);
  EXPECT_EQ(list.viewport()->cursor().shape(), Qt::ArrowCursor);
  EXPECT_EQ(list.ListPointer(), 1);
}

}  // namespace
}  // namespace tailsweep
