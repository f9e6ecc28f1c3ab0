// The real dialogs of the platform, answered by a watcher on another thread
// as a user would answer them: message boxes, the input box, the file-open
// dialog with several files and the too-many-files rule, and the folder
// chooser opening at the folder to preselect.
#include "win32/win32_dialogs.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <thread>

#include "engine/port/platform_error.h"
#include "win32/windows_api.h"
// after the Windows headers' macros are settled
#include <commctrl.h>
#include <ole2.h>

#include "testsupport/temp_dir.h"
#include "win32/wide.h"

namespace tailsweep {
namespace {

// Waits on its own thread for a dialog (class "#32770") of the test's thread
// and answers it with `answer`; closes any dialog still open after 20
// seconds, so a test can fail but never hang.
class DialogWatcher {
 public:
  explicit DialogWatcher(std::function<void(HWND)> answer)
      : owner_thread_(GetCurrentThreadId()), thread_([this, answer] { Watch(answer); }) {}
  ~DialogWatcher() {
    done_ = true;
    thread_.join();
  }
  std::wstring title;  // the dialog's caption as found
  static inline int settle_ms = 300;

 private:
  void Watch(const std::function<void(HWND)>& answer) {
    for (int waited = 0; !done_ && waited < 20000; waited += 50) {
      HWND dialog = FindDialog();
      if (dialog) {
        Sleep(settle_ms);  // let it finish setting itself up
        wchar_t caption[512] = L"";
        GetWindowTextW(dialog, caption, 512);
        title = caption;
        answer(dialog);
        return;
      }
      Sleep(50);
    }
    if (HWND dialog = FindDialog()) PostMessageW(dialog, WM_CLOSE, 0, 0);
  }
  HWND FindDialog() const {
    HWND found = nullptr;
    EnumThreadWindows(
        owner_thread_,
        [](HWND window, LPARAM out) -> BOOL {
          wchar_t name[16] = L"";
          GetClassNameW(window, name, 16);
          if (std::wstring(name) != L"#32770" || !IsWindowVisible(window)) return TRUE;
          *reinterpret_cast<HWND*>(out) = window;
          return FALSE;
        },
        reinterpret_cast<LPARAM>(&found));
    return found;
  }

  DWORD owner_thread_;
  std::atomic<bool> done_{false};
  std::thread thread_;
};

std::string Backslashed(std::string path) {
  for (char& c : path)
    if (c == '/') c = '\\';
  return path;
}

// The shell's dialogs need COM on the thread that opens them, as the program
// has it (OleInitialize in main).
class Win32Dialogs : public ::testing::Test {
 protected:
  Win32Dialogs() { OleInitialize(nullptr); }
  ~Win32Dialogs() override { OleUninitialize(); }
};

// The name of the folder selected in a folder tree.
std::wstring SelectedName(HWND tree) {
  wchar_t name[MAX_PATH] = L"";
  TVITEMW item{};
  item.mask = TVIF_TEXT;
  item.hItem = TreeView_GetSelection(tree);
  item.pszText = name;
  item.cchTextMax = MAX_PATH;
  if (!item.hItem || !SendMessageW(tree, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item)))
    return L"";
  return name;
}

void Press(HWND dialog, int id) { PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0); }

TEST_F(Win32Dialogs, MessageBoxesCarryTheApplicationTitleAndAnswerYesNoOrOk) {
  tailsweep::Win32Dialogs dialogs(nullptr);
  dialogs.SetApplicationTitle("Tailsweep");
  struct Case {
    int style;
    int pressed;
    int answer;
    const char* title;
    const wchar_t* shown;
  };
  const Case cases[] = {
      {msgbox::kYesNo, IDNO, msgbox::kNo, "", L"Tailsweep"},
      {msgbox::kYesNo, IDYES, msgbox::kYes, "", L"Tailsweep"},
      {msgbox::kExclamation, IDOK, msgbox::kOk, "Application Error", L"Application Error"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pressed);
    DialogWatcher watcher([&](HWND box) { Press(box, c.pressed); });
    EXPECT_EQ(dialogs.MessageBox("Line one\nline two", c.style, c.title), c.answer);
    EXPECT_EQ(watcher.title, c.shown);
  }
}

TEST_F(Win32Dialogs, TheInputBoxAnswersTheTextOnOkAndNothingOnCancel) {
  tailsweep::Win32Dialogs dialogs(nullptr);
  dialogs.SetApplicationTitle("Tailsweep");
  {
    DialogWatcher watcher([](HWND box) {
      SetDlgItemTextW(box, 11, L"*.txt;Ж*");
      Press(box, IDOK);
    });
    EXPECT_EQ(dialogs.InputBox("Extension?", "*"), "*.txt;Ж*");
    EXPECT_EQ(watcher.title, L"Tailsweep");
  }
  {
    DialogWatcher watcher([](HWND box) { Press(box, IDCANCEL); });
    EXPECT_EQ(dialogs.InputBox("Extension?", "*"), "");
  }
}

TEST_F(Win32Dialogs, TheFileDialogGivesSeveralFilesAsPathsAndRefusesTooManyForItsBuffer) {
  TempDir temp;
  temp.WriteFile("a.txt", "a");
  temp.WriteFile("b ж.txt", "b");
  std::wstring folder = Wide(temp.path());
  SetCurrentDirectoryW(folder.c_str());
  tailsweep::Win32Dialogs dialogs(nullptr);
  OpenFileRequest request{"Add File(s) - Hold Ctrl to select multiple files",
                          "All Files (*.*)|*.*|", 0x280201, 30000};
  auto type_names = [](HWND dialog) {
    SetDlgItemTextW(dialog, 0x47c, L"\"a.txt\" \"b ж.txt\"");  // the name box
    Press(dialog, IDOK);
  };
  DialogWatcher::settle_ms = 3000;
  std::vector<std::string> paths;
  {
    DialogWatcher watcher(type_names);
    paths = dialogs.OpenFileDialog(request);
    EXPECT_EQ(watcher.title, Wide(request.title));
  }
  ASSERT_EQ(paths.size(), 2u);
  EXPECT_EQ(paths[0].substr(paths[0].size() - 6), "\\a.txt");
  EXPECT_EQ(paths[1].substr(paths[1].size() - 9), "\\b ж.txt");
  {
    request.max_file_size = 10;
    DialogWatcher watcher(type_names);
    try {
      dialogs.OpenFileDialog(request);
      ADD_FAILURE() << "a selection larger than the buffer was taken";
    } catch (const PlatformError& error) {
      EXPECT_EQ(error.kind(), ErrorKind::kSelectionTooLarge);
    }
  }
  SetCurrentDirectoryW(L"C:\\");
  DialogWatcher::settle_ms = 300;
}

TEST_F(Win32Dialogs, TheFolderChooserOpensAtTheFolderToPreselect) {
  TempDir temp;
  std::string folder = Backslashed(temp.MakeFolder("chosen ж"));
  tailsweep::Win32Dialogs dialogs(nullptr);
  // The tree opens down to the folder step by step: OK once it is there.
  DialogWatcher watcher([](HWND chooser) {
    HWND tree = FindWindowExW(chooser, nullptr, WC_TREEVIEWW, nullptr);
    for (int waited = 0; tree && waited < 15000 && SelectedName(tree) != L"chosen ж"; waited += 100)
      Sleep(100);
    Press(chooser, IDOK);
  });
  std::string chosen = dialogs.BrowseForFolder("Please select folder:", folder);
  EXPECT_EQ(chosen, folder);
}

TEST(Win32DialogAnswers, FoldersKeepNoFinalSeparatorButADrivesRoot) {
  EXPECT_EQ(FolderWithoutFinalSeparator("C:\\data\\"), "C:\\data");
  EXPECT_EQ(FolderWithoutFinalSeparator("C:\\"), "C:\\");
  EXPECT_EQ(FolderWithoutFinalSeparator("\\\\server\\share"), "\\\\server\\share");
  EXPECT_EQ(PathsOfSelection(std::wstring(L"C:\\a b\\c.txt\0", 13)),
            std::vector<std::string>{"C:\\a b\\c.txt"});
  EXPECT_EQ(PathsOfSelection(std::wstring(L"C:\\d\0x.txt\0y.txt\0\0", 18)),
            (std::vector<std::string>{"C:\\d\\x.txt", "C:\\d\\y.txt"}));
}

}  // namespace
}  // namespace tailsweep
