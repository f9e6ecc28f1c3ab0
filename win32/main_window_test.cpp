// The window itself: its controls' places, tab order and pointer rules.
#include "win32/main_window.h"

#include <gtest/gtest.h>

#include "testsupport/win32/wired_window.h"

namespace tailsweep {
namespace {

// The window's own DPI is the scale, so the places are checked at whatever DPI the test machine
// gives the window. Width and height are compared apart from left and top, so an offset and a size
// error show up separately.
TEST(MainWindow, ClientAreaAndControlsStandAtTheirTwipsForTheDpi) {
  WiredWindow w;
  int dpi = w.form->Dpi();
  RECT client;
  GetClientRect(w.form->Handle(), &client);
  EXPECT_EQ(client.right, PixelsAt(kClientWidthTwips, dpi));
  EXPECT_EQ(client.bottom, PixelsAt(kClientHeightTwips, dpi));
  for (const ControlSpec& spec : kControls) {
    SCOPED_TRACE(spec.name);
    RECT rect;
    GetWindowRect(w.Control(spec.id), &rect);
    // GetWindowRect gives screen coordinates. Mapping both corners as two POINTs makes them
    // relative to the form's client origin, where the twips places are measured.
    MapWindowPoints(nullptr, w.form->Handle(), reinterpret_cast<POINT*>(&rect), 2);
    TwipsRect place = PlaceInWindow(spec);
    EXPECT_EQ(rect.left, PixelsAt(place.left, dpi));
    EXPECT_EQ(rect.top, PixelsAt(place.top, dpi));
    EXPECT_EQ(rect.right - rect.left, PixelsAt(place.width, dpi));
    EXPECT_EQ(rect.bottom - rect.top, PixelsAt(place.height, dpi));
  }
}

TEST(MainWindow, TabGoesThroughTheControlsInTheirOrder) {
  WiredWindow w;  // "Save results to this folder" is selected at first start
  // The list control stands at both ends, so the last step must wrap back to the first and close
  // the cycle. The option group appears as kOption2, the option selected at first start.
  const int order[] = {control_id::kListView1,   control_id::kPushButton1, control_id::kPushButton5,
                       control_id::kPushButton7, control_id::kPushButton8, control_id::kPushButton3,
                       control_id::kOption2,     control_id::kText3,       control_id::kPushButton4,
                       control_id::kListView1};
  HWND at = w.Control(order[0]);
  for (size_t i = 1; i < std::size(order); ++i) {
    SCOPED_TRACE(i);
    at = GetNextDlgTabItem(w.form->Handle(), at, FALSE);
    EXPECT_EQ(GetDlgCtrlID(at), order[i]);
  }
}

// What the pointer becomes as the mouse moves over a part of the window.
TEST(MainWindow, PointerIsTheHandOverPushButtonsAndKeepsTheHourglassWhileBusy) {
  WiredWindow w;
  auto move_over = [&](int id) {
    HWND over = id ? w.Control(id) : w.form->Handle();
    // The message is sent as the platform sends it when the mouse moves over the client area. The
    // lambda then returns the shape the window settled on.
    SendMessageW(w.form->Handle(), WM_SETCURSOR, reinterpret_cast<WPARAM>(over),
                 MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
    return w.form->MousePointer();
  };
  EXPECT_EQ(move_over(control_id::kPushButton8), 99);
  // The shape follows only the last push button, frame or window passed over. The window and
  // kFrame1 give 0, and push buttons give 99.
  EXPECT_EQ(move_over(control_id::kFrame1), 0);
  EXPECT_EQ(move_over(control_id::kPushButton4), 99);
  EXPECT_EQ(move_over(0), 0);
  EXPECT_EQ(move_over(control_id::kPushButton1), 99);
  EXPECT_EQ(move_over(control_id::kText3), 99);  // other controls change nothing
  // Once the wiring is busy and the hourglass is set, neither push buttons nor the window itself
  // change the shape back to 99 or 0.
  w.wiring->Busy().MarkBusy();
  w.form->SetMousePointer(11);
  EXPECT_EQ(move_over(control_id::kPushButton1), 11);
  EXPECT_EQ(move_over(0), 11);
}

}  // namespace
}  // namespace tailsweep
