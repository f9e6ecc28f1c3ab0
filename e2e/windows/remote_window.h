// Drives the real tailsweep.exe from another process, as a user (or a screen
// reader) does: the program is started with files on its command line, its
// window is found by its title, its controls by class and caption, buttons are
// clicked with posted BM_CLICK, the folder box is typed into with WM_SETTEXT,
// the list is read back from the other process's memory, and message boxes are
// read and answered. Every wait polls with a time limit and fails the test
// (an empty result) rather than hanging.
#pragma once

#include <windows.h>

#include <chrono>
#include <string>
#include <vector>

namespace journeys {

inline constexpr std::chrono::seconds kPatience{60};

// A started tailsweep.exe; closing the main window (or the destructor, which
// ends it at once) ends it.
class RemoteProgram {
 public:
  // Starts `program` with `arguments` (each quoted); false when it did not start.
  bool Start(const std::wstring& program, const std::vector<std::wstring>& arguments);
  ~RemoteProgram();

  // The visible top-level window of the program of that class name and title;
  // nullptr when none showed within the limit.
  HWND WaitForMainWindow(const std::wstring& title);
  // A message box (a "#32770" dialog of the program) titled `title`; nullptr when none.
  HWND WaitForMessageBox(const std::wstring& title);
  // Whether the program ended within the limit.
  bool WaitForExit();
  DWORD ExitCode() const;

  // The texts of the list view's items, read from the program's memory.
  std::vector<std::wstring> ListItems(HWND list) const;

 private:
  PROCESS_INFORMATION process_{};
};

// The first child (at any depth) of `parent` of that window class whose caption
// is `caption` (any caption when empty); nullptr when none.
HWND FindControl(HWND parent, const std::wstring& window_class, const std::wstring& caption = L"");
std::wstring TextOf(HWND window);
// The static texts of a message box, joined by line breaks.
std::wstring MessageOf(HWND message_box);
// Presses a message box's button by its command (IDOK, IDYES, IDNO ...).
void Answer(HWND message_box, int command);
// Clicks a button as the user's click does (posted, so that a message box
// the click opens does not block the caller).
void Click(HWND button);
void SetText(HWND edit, const std::wstring& text);

// Polls `done` every 20 ms until it holds or the limit passes; its last answer.
template <typename Done>
bool WaitUntil(Done done, std::chrono::milliseconds limit = kPatience) {
  auto end = std::chrono::steady_clock::now() + limit;
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return done();
    Sleep(20);
  }
  return true;
}

}  // namespace journeys
