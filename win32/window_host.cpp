/*
 * Connects the engine's pointer, progress, event and desktop interfaces to MainWindow and the
 * shell, and holds the thread's two message loops. DoEvents throttles its pumping by tick count.
 * Both loops pass each message to IsDialogMessageW first, so Tab and the arrow keys move between
 * the window's controls.
 */
#include "win32/window_host.h"

#include <shellapi.h>

#include "win32/main_window.h"
#include "win32/progress_caption.h"
#include "win32/wide.h"

namespace tailsweep {

void WindowHost::SetMousePointer(int shape) { form_.SetMousePointer(shape); }

void WindowHost::SetProgressValue(double position) { form_.Progress().SetPosition(position); }

void WindowHost::SetProgressCaption(const std::string& caption) {
  form_.Progress().SetCaption(Wide(caption));
}

void WindowHost::DoEvents() {
  ULONGLONG now = GetTickCount64();
  // A last_events_pass_ of 0 means no pass yet, so the first call always pumps. With calls at
  // 1000, 1050 and 1120 ms, the first and third pump, because 1050-1000 = 50 is under 100.
  if (last_events_pass_ != 0 && now - last_events_pass_ < kEventsPassIntervalMs) return;
  last_events_pass_ = now;
  PumpPendingMessages(form_.Handle());
}

void ShellDesktop::OpenWithDesktop(const std::string& folder_or_address) {
  // The result of ShellExecuteW is not checked, so a failed open is silent.
  ShellExecuteW(nullptr, L"open", Wide(folder_or_address).c_str(), nullptr, nullptr, SW_SHOWNORMAL);
}

namespace {

void Dispatch(HWND window, MSG& message) {
  // A message that IsDialogMessageW handled is already processed, and must not also be translated
  // and dispatched.
  if (window && IsDialogMessageW(window, &message)) return;
  TranslateMessage(&message);
  DispatchMessageW(&message);
}

}  // namespace

bool PumpPendingMessages(HWND window) {
  MSG message;
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    if (message.message == WM_QUIT) {
      // Reposting the quit lets RunMessageLoop's GetMessageW still see it and end the program.
      // Without it, a quit taken here during a run would be swallowed.
      PostQuitMessage(static_cast<int>(message.wParam));  // left for the main loop
      return false;
    }
    Dispatch(window, message);
  }
  return true;
}

int RunMessageLoop(HWND window) {
  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) Dispatch(window, message);
  // Once GetMessageW returns 0, `message` holds the WM_QUIT, whose wParam is the exit code.
  return static_cast<int>(message.wParam);
}

}  // namespace tailsweep
