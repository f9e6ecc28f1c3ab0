// The load step of the real window: caption, list column, folder box and
// options, restored from the registry or set to the first-start defaults.
#include <gtest/gtest.h>

#include "testsupport/win32/wired_window.h"
// after the window's headers
#include <commctrl.h>

namespace tailsweep {
namespace {

std::wstring CaptionOf(HWND window) {
  wchar_t text[256] = L"";
  GetWindowTextW(window, text, 256);
  return text;
}

TEST(WindowStartup, FirstStartShowsTheDesktopAndSavesToItsFolder) {
  WiredWindow w;
  EXPECT_EQ(CaptionOf(w.form->Handle()), L"Tailsweep");
  EXPECT_EQ(w.wiring->ApplicationTitle(), "Tailsweep");
  HWND header = ListView_GetHeader(w.List().Handle());
  ASSERT_EQ(Header_GetItemCount(header), 1);
  wchar_t column[64] = L"";
  HDITEMW item{};
  item.mask = HDI_TEXT | HDI_WIDTH;
  item.pszText = column;
  item.cchTextMax = 64;
  Header_GetItem(header, 0, &item);
  EXPECT_STREQ(column, L"File(s)");
  EXPECT_EQ(item.cxy, PixelsAt(7000, w.form->Dpi()));

  EXPECT_EQ(w.FolderBox(), w.desktop + "\\");
  EXPECT_FALSE(w.form->OptionSelected(control_id::kOption1));
  EXPECT_TRUE(w.form->OptionSelected(control_id::kOption2));
  EXPECT_EQ(w.key.Read("Text3"), w.desktop + "\\");
  EXPECT_EQ(w.key.Read("Option1"), "False");
  EXPECT_EQ(w.key.Read("Option2"), "True");
  EXPECT_NE(w.key.Read("Snapshot"), "<none>");
  EXPECT_TRUE(w.host.Reports().empty());
}

// Stored values, as text or as a value of another type (a hand edit), and
// what the options show after start; a value that is no boolean is reported
// at its step and leaves the option as it was.
TEST(WindowStartup, StoredOptionsAreRestoredAndABadOneIsReportedAtItsStep) {
  struct Case {
    const char* name;
    const char* option1;  // nullptr: a REG_DWORD 1
    const char* option2;
    bool selected1, selected2;
    std::vector<int> report_steps;
  };
  const Case cases[] = {
      {"overwrite", "True", "False", true, false, {}},
      {"neither", "False", "False", false, false, {}},
      {"numbers", "0", "-1", false, true, {}},
      {"not a boolean", "maybe", "False", true, false, {134}},
      {"another type", nullptr, "True", false, true, {134}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WiredWindow w("", false);
    if (c.option1) {
      w.key.WriteText("Option1", c.option1);
    } else {
      DWORD one = 1;
      w.key.Write("Option1", REG_DWORD, &one, sizeof one);
    }
    w.key.WriteText("Option2", c.option2);
    w.wiring->SetUpAtStart();
    EXPECT_EQ(w.form->OptionSelected(control_id::kOption1), c.selected1);
    EXPECT_EQ(w.form->OptionSelected(control_id::kOption2), c.selected2);
    std::vector<int> steps;
    for (const FailureRecord& failure : w.host.failures) steps.push_back(failure.step);
    EXPECT_EQ(steps, c.report_steps);
  }
}

TEST(WindowStartup, AStoredEmptyFolderStaysEmptyAndALongOneIsShownWhole) {
  for (std::string stored : {std::string(), "C:\\" + std::string(300, 'd') + "\\Ж ✓\\"}) {
    SCOPED_TRACE(stored.size());
    WiredWindow w("", false);
    w.key.WriteText("Text3", stored);
    w.wiring->SetUpAtStart();
    EXPECT_EQ(w.FolderBox(), stored);
    EXPECT_EQ(w.key.Read("Text3"), stored);
  }
}

TEST(WindowStartup, ClosingTheWindowRunsTheCloseAction) {
  WiredWindow w;
  SendMessageW(w.form->Handle(), WM_CLOSE, 0, 0);
  EXPECT_EQ(w.closes, 1);
}

}  // namespace
}  // namespace tailsweep
