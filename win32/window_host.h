// The window's side of the host pieces that are not dialogs: the pointer and
// the progress bar of MainWindow, one pass of pending events, and hand-overs
// to the desktop (ShellExecuteW).
#pragma once

#include <string>

#include "commands/host.h"
#include "win32/windows_api.h"

namespace tailsweep {

class MainWindow;

class WindowHost : public WindowPointer, public ProgressDisplay, public EventPump {
 public:
  // The least time between two passes of pending events.
  static constexpr ULONGLONG kEventsPassIntervalMs = 100;

  explicit WindowHost(MainWindow& form) : form_(form) {}

  void SetMousePointer(int shape) override;
  void SetProgressValue(double position) override;
  void SetProgressCaption(const std::string& caption) override;
  // Handles the events waiting, unless the last pass was less than
  // kEventsPassIntervalMs ago: the run asks once per file, and each pass
  // costs round trips to the window system (under wine, to the wine server
  // and the display). Events are still handled in order, between two files.
  void DoEvents() override;

 private:
  MainWindow& form_;
  ULONGLONG last_events_pass_ = 0;
};

// Opens a folder in the file manager, or an address in the browser.
class ShellDesktop : public Desktop {
 public:
  void OpenWithDesktop(const std::string& folder_or_address) override;
};

// Handles every message waiting for this thread, the keyboard's dialog keys
// (Tab, arrows) of `window` included. Returns false once WM_QUIT was seen.
bool PumpPendingMessages(HWND window);

// Runs the thread's messages until WM_QUIT; returns its exit code.
int RunMessageLoop(HWND window);

}  // namespace tailsweep
