// The host: what commands need from the window and the desktop, in small
// pieces (dialogs, events, pointer, progress, desktop). The window implements
// them with Qt (ui/qt_host.h); tests script them (testsupport/scripted_host.h).
//
// Every command takes only the pieces it uses, named for their role, first, in
// the order Dialogs& dialogs, EventPump& events, WindowPointer& pointer,
// ProgressDisplay& progress, Desktop& desktop (or, for four or more, one small
// struct of them such as RunWindow), then BusyState&, FileSystem&, FileList&,
// SettingsStore&, then the parts of the window it drives (OutputTargetView&,
// StartupWindow& ...), then its own inputs, with options and callbacks last;
// a step run under a caller's Trap& takes that Trap& first.
#pragma once

#include <string>
#include <vector>

#include "commands/failure_record.h"

namespace tailsweep {

// Message-box styles and answers, with the platform's values.
namespace msgbox {
inline constexpr int kOkOnly = 0;
inline constexpr int kYesNo = 4;
inline constexpr int kExclamation = 48;
inline constexpr int kOk = 1;
inline constexpr int kYes = 6;
inline constexpr int kNo = 7;
}  // namespace msgbox

// Pointer shapes of the main window.
namespace pointer {
inline constexpr int kDefault = 0;
inline constexpr int kArrow = 1;
inline constexpr int kHourglass = 11;
inline constexpr int kCustom = 99;
}  // namespace pointer

// How the file-open dialog is set up before it is shown.
struct OpenFileRequest {
  std::string title;
  std::string filter;         // "Name (pattern)|pattern|" pairs
  long flags = 0;             // multi-select is flag 0x200
  int max_file_size = 30000;  // capacity of the selection in its one-string form, in characters
};

// The pieces, one per kind of thing a command needs from the window.

// Modal dialogs.
class Dialogs {
 public:
  virtual ~Dialogs() = default;

  // Modal message box; style is a sum of msgbox constants; an empty title
  // means the application title. Returns msgbox::kOk, kYes or kNo.
  virtual int MessageBox(const std::string& prompt, int style, const std::string& title) = 0;

  // Modal text input box with the application title. Returns the text on OK,
  // the empty text on cancel.
  virtual std::string InputBox(const std::string& prompt, const std::string& default_text) = 0;

  // Modal file-open dialog. Returns the chosen files' paths in the dialog's
  // order (none on cancel): one file as the dialog gives it, several each
  // normalised. Throws PlatformError (selection too large) when the classic one-string
  // form of the selection does not fit request.max_file_size characters.
  virtual std::vector<std::string> OpenFileDialog(const OpenFileRequest& request) = 0;

  // Modal folder chooser opening at `initial_folder`. Returns an absolute
  // folder path (no final separator except the root) or "" on cancel.
  virtual std::string BrowseForFolder(const std::string& prompt,
                                      const std::string& initial_folder) = 0;

  // Shows the error report of `failure` as a modal message box: its text,
  // exclamation icon, OK, "Application Error" (commands/error_report.cpp).
  virtual void ShowErrorReport(const FailureRecord& failure);
};

// The main window's pointer shape (pointer:: values). Whether a command is
// busy is not read from it: see BusyState (commands/busy_state.h).
class WindowPointer {
 public:
  virtual ~WindowPointer() = default;
  virtual void SetMousePointer(int shape) = 0;
};

// The progress bar: position on the scale 0 to 100, and its caption.
class ProgressDisplay {
 public:
  virtual ~ProgressDisplay() = default;
  virtual void SetProgressValue(double position) = 0;
  virtual void SetProgressCaption(const std::string& caption) = 0;
};

// One pass of pending window events.
class EventPump {
 public:
  virtual ~EventPump() = default;
  virtual void DoEvents() = 0;
};

// Hands a folder or a web address to the desktop; the result is not examined.
class Desktop {
 public:
  virtual ~Desktop() = default;
  virtual void OpenWithDesktop(const std::string& folder_or_address) = 0;
};

}  // namespace tailsweep
