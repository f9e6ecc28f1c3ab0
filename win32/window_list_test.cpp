// The real window's list: removal by the Delete key and by double-click,
// reordering by dragging, drops through its drop target, and names the
// ANSI code page cannot hold or longer than 260 characters.
#include <gtest/gtest.h>

#include "testsupport/win32/file_drop_data.h"
#include "testsupport/win32/wired_window.h"
#include "win32/drop_target.h"
#include "win32/window_host.h"
// after the window's headers
#include <commctrl.h>

namespace tailsweep {
namespace {

// The middle of entry `index` (1-based), in the list's client coordinates.
LPARAM PointOfEntry(HWND list, int index) {
  // LVM_GETITEMRECT takes the LVIR_ code in rect.left and a 0-based index, hence index - 1.
  RECT rect{};
  rect.left = LVIR_BOUNDS;
  SendMessageW(list, LVM_GETITEMRECT, static_cast<WPARAM>(index - 1),
               reinterpret_cast<LPARAM>(&rect));
  // The point is 20 pixels in from the entry's left edge, at its vertical middle, so it lands on
  // the entry and not on a border.
  return MAKELPARAM(rect.left + 20, (rect.top + rect.bottom) / 2);
}

// A path in the "\\?\" form, which no length limit stops.
std::wstring LongForm(const std::string& path) {
  std::wstring wide = Wide(path);
  // The "\\?\" prefix turns off path normalisation, so forward slashes would not be converted
  // there; they must be backslashes before the prefix is added.
  for (wchar_t& c : wide)
    if (c == L'/') c = L'\\';
  return L"\\\\?\\" + wide;
}

void WriteLongFile(const std::string& path, const std::string& bytes) {
  // CREATE_ALWAYS replaces any existing file, and share mode 0 holds it exclusively until
  // CloseHandle.
  HANDLE file = CreateFileW(LongForm(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  // A failed ASSERT returns from this helper only; the calling test goes on and fails at a later
  // check.
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  DWORD written = 0;
  WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
  CloseHandle(file);
}

std::string ReadLongFile(const std::string& path) {
  HANDLE file = CreateFileW(LongForm(path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                            OPEN_EXISTING, 0, nullptr);
  // The sentinel text makes a failed open show up as a mismatched value in the test's expectation.
  if (file == INVALID_HANDLE_VALUE) return "<cannot open>";
  char buffer[256];
  DWORD read = 0;
  // A single read of at most 256 bytes is enough for the few bytes these tests write.
  ReadFile(file, buffer, sizeof buffer, &read, nullptr);
  CloseHandle(file);
  return std::string(buffer, read);
}

// A wired window whose list holds "one" to "four"; Press sends a left-button-down at an entry's
// middle, as a click would begin.
struct FilledList : WiredWindow {
  FilledList() {
    for (const char* text : {"one", "two", "three", "four"}) List().AppendEntry(text);
  }
  HWND list() { return List().Handle(); }
  void Press(int index) {
    SendMessageW(list(), WM_LBUTTONDOWN, MK_LBUTTON, PointOfEntry(list(), index));
  }
};

// Idle: Delete removes "two", "three" moves up to entry 2, and the double-click there removes it,
// leaving "one", "four". Busy: both actions leave all four entries.
TEST(WindowList, DeleteKeyAndDoubleClickRemoveTheCurrentEntryUnlessBusy) {
  struct Case {
    const char* name;
    bool busy;
    std::vector<std::string> after;
  };
  for (const Case& c : {Case{"idle", false, {"one", "four"}},
                        Case{"busy", true, {"one", "two", "three", "four"}}}) {
    SCOPED_TRACE(c.name);
    FilledList w;
    if (c.busy) w.wiring->Busy().MarkBusy();
    w.List().SelectEntry(2);
    SendMessageW(w.list(), WM_KEYDOWN, VK_DELETE, 0);
    if (!c.busy) {
      EXPECT_EQ(w.List().SelectedEntry(), 2);  // "three" took its place
    }
    SendMessageW(w.list(), WM_LBUTTONDBLCLK, MK_LBUTTON, PointOfEntry(w.list(), 2));
    SendMessageW(w.list(), WM_LBUTTONUP, 0, PointOfEntry(w.list(), 2));
    EXPECT_EQ(w.Entries(), c.after);
  }
}

// Pressing "one" and moving over entry 2 gives two, one, three, four; moving over entry 3 gives
// two, three, one, four. The selection follows the moved entry, and the button-up must release the
// mouse capture.
TEST(WindowList, DraggingAnEntryDownMovesItOnePlaceAtEachEntryPassed) {
  FilledList w;
  w.Press(1);
  EXPECT_EQ(w.List().SelectedEntry(), 1);
  for (int over : {2, 3})
    SendMessageW(w.list(), WM_MOUSEMOVE, MK_LBUTTON, PointOfEntry(w.list(), over));
  SendMessageW(w.list(), WM_LBUTTONUP, 0, PointOfEntry(w.list(), 3));
  EXPECT_EQ(w.Entries(), (std::vector<std::string>{"two", "three", "one", "four"}));
  EXPECT_EQ(w.List().SelectedEntry(), 3);
  EXPECT_EQ(GetCapture(), nullptr);
}

// Adding entries holds the list's drawing back until the window's events run
// next; then it shows them all, with a scroll bar to reach them.
TEST(WindowList, AddedEntriesAreDrawnAndScrollableOnceEventsRun) {
  WiredWindow w;
  // The window is shown so that drawing really takes place and leaves no update region behind.
  ShowWindow(w.form->Handle(), SW_SHOWNORMAL);
  HWND list = w.List().Handle();
  for (int i = 1; i <= 200; ++i) w.List().AppendEntry("entry " + std::to_string(i));
  // A single pass of pending messages is enough for the held-back redraw to happen.
  PumpPendingMessages(w.form->Handle());
  EXPECT_TRUE(IsWindowVisible(list));
  RECT pending;
  EXPECT_FALSE(GetUpdateRect(list, &pending, FALSE)) << "the list was left undrawn";
  SCROLLINFO scroll{};
  scroll.cbSize = sizeof scroll;
  scroll.fMask = SIF_RANGE;
  ASSERT_TRUE(GetScrollInfo(list, SB_VERT, &scroll));
  // 200 entries give a vertical scroll range of 0 to 199.
  EXPECT_EQ(scroll.nMax, 199);
  EXPECT_EQ(w.List().EntryAt(200), "entry 200");
}

TEST(WindowList, ADropIsACopyAndAddsFilesAndFoldersInOrder) {
  WiredWindow w;
  std::string file = w.temp.WriteFile("a.txt", "a");
  std::string folder = w.temp.MakeFolder("tree");
  w.temp.WriteFile("tree/b.txt", "b");
  FileDropData data({file, folder});
  ListDropTarget& target = w.wiring->DropTarget();
  struct Case {
    DWORD offered;
    DWORD answered;
  };
  // The offered effects are copy-or-move, which is answered copy; move only, answered none; and
  // link, which comes back as link.
  for (const Case& c :
       {Case{DROPEFFECT_COPY | DROPEFFECT_MOVE, DROPEFFECT_COPY},
        Case{DROPEFFECT_MOVE, DROPEFFECT_NONE}, Case{DROPEFFECT_LINK, DROPEFFECT_LINK}}) {
    SCOPED_TRACE(c.offered);
    DWORD effect = c.offered;
    target.DragEnter(&data, 0, {10, 10}, &effect);
    EXPECT_EQ(effect, c.answered);
    effect = c.offered;
    target.DragOver(0, {12, 12}, &effect);
    EXPECT_EQ(effect, c.answered);
    target.DragLeave();
  }
  EXPECT_EQ(data.data_requests, 0);  // nothing fetched before the drop

  DWORD effect = DROPEFFECT_MOVE;
  // A drop offering only move is refused and adds nothing.
  target.Drop(&data, 0, {10, 10}, &effect);
  EXPECT_EQ(effect, static_cast<DWORD>(DROPEFFECT_NONE));
  EXPECT_EQ(w.List().EntryCount(), 0);
  effect = DROPEFFECT_COPY | DROPEFFECT_MOVE;
  target.Drop(&data, 0, {10, 10}, &effect);
  EXPECT_EQ(effect, static_cast<DWORD>(DROPEFFECT_COPY));
  // The folder's drop adds its file, not the folder itself, so two entries result: the loose file
  // first, then tree's b.txt.
  EXPECT_EQ(w.Entries().size(), 2u);
  EXPECT_EQ(w.List().EntryAt(1), file);
  EXPECT_EQ(w.List().EntryAt(2), folder + "\\b.txt");  // the walk joins with "\"
  EXPECT_EQ(ReadWholeFile(w.List().EntryAt(2)), "b");
}

TEST(WindowList, ADragWithoutFilesIsRefused) {
  WiredWindow w;
  // A data object carrying no file list, as dragged text would be.
  FileDropData text({}, false);
  DWORD effect = DROPEFFECT_COPY;
  w.wiring->DropTarget().DragEnter(&text, 0, {1, 1}, &effect);
  EXPECT_EQ(effect, static_cast<DWORD>(DROPEFFECT_NONE));
}

TEST(WindowList, NamesBeyondTheCodePageAndPast260CharactersComeBackWhole) {
  WiredWindow w;
  // The names are Cyrillic and Japanese characters, an emoji that takes a surrogate pair in
  // UTF-16, and a 704-character path.
  const std::string names[] = {"C:\\Ж\\日本語\\ファイル.txt", "C:\\emoji 🙂.txt",
                               "C:\\" + std::string(400, 'x') + "\\" + std::string(300, 'y')};
  for (const std::string& name : names) w.List().AppendEntry(name);
  for (size_t i = 0; i < std::size(names); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(w.List().EntryAt(static_cast<int>(i) + 1), names[i]);
  }
}

TEST(WindowList, ARealFileWithANonAnsiLongNameIsDroppedAndTrimmed) {
  WiredWindow w;
  // Two 120-character folder levels under the temp folder, plus the file name, take the full path
  // past 260 characters.
  std::string deep = w.temp.MakeFolder(std::string(120, 'd')) + "/" + std::string(120, 'e');
  // CreateDirectoryW needs the "\\?\" form once the path passes MAX_PATH.
  ASSERT_TRUE(CreateDirectoryW(LongForm(deep).c_str(), nullptr));
  std::string file = deep + "/Ж🙂.txt";
  WriteLongFile(file, "x\n");
  ASSERT_GT(file.size(), 260u);
  FileDropData data({file});
  DWORD effect = DROPEFFECT_COPY;
  w.wiring->DropTarget().Drop(&data, 0, {1, 1}, &effect);
  ASSERT_EQ(w.Entries(), std::vector<std::string>{file});
  // Option1 overwrites in place, so reading "x" from the same long path shows that the run trimmed
  // the newline without any report.
  w.Click(control_id::kOption1);
  w.Click(control_id::kPushButton8);
  EXPECT_TRUE(w.host.Reports().empty());
  EXPECT_EQ(ReadLongFile(file), "x");
}

}  // namespace
}  // namespace tailsweep
