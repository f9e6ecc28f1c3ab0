// MainWindow: the program's one window, its controls at their fixed places
// (twips scaled by the monitor's DPI), fonts, colours and pointer. What the
// controls do is wired in WindowWiring; this class only builds the window,
// turns its notifications into the events below and offers the few
// window-wide operations (pointer, options, colours, close).
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "win32/window_controls.h"
#include "win32/windows_api.h"

namespace tailsweep {

class ListControl;
class ProgressCaption;

// What the window's controls report. Unset events do nothing; they must not throw.
struct MainWindowEvents {
  std::function<void(int id)> button_clicked;  // a push button, by identifier
  std::function<void(int id)> option_clicked;  // kOption1 or kOption2
  std::function<void()> folder_text_changed;   // every change of the folder box
  // The mouse moved over the window itself, a frame (`over` is kFrame1,
  // kFrame4 or 0 for the window) or a push button (its identifier).
  std::function<void(int over)> pointer_moved;
};

class MainWindow {
 public:
  MainWindow();  // created hidden
  ~MainWindow();
  MainWindow(const MainWindow&) = delete;
  MainWindow& operator=(const MainWindow&) = delete;

  HWND Handle() const { return window_; }
  HWND Control(int id) const { return GetDlgItem(window_, id); }
  ListControl& List() { return *list_; }
  ProgressCaption& Progress() { return *progress_; }
  MainWindowEvents& Events() { return events_; }

  // The option's selected state, assigned as the program does: an option that
  // becomes selected clears the other and raises its click; clearing one
  // leaves the other as it is and raises nothing.
  void AssignOption(int id, bool selected);
  bool OptionSelected(int id) const;

  std::wstring ControlText(int id) const;
  // Sets the folder box; the box raises folder_text_changed when its text changes.
  void SetControlText(int id, const std::wstring& text);

  // The window's pointer: 0 default, 1 arrow, 11 hourglass, 99 the custom
  // pointer (the arrow until one is set).
  int MousePointer() const { return pointer_shape_; }
  void SetMousePointer(int shape);
  void SetCustomPointer(HCURSOR cursor);
  bool HasCustomPointer() const { return custom_pointer_ != nullptr; }

  // Colours (0x00BBGGRR) of the window and of one control's background.
  void SetBackColor(COLORREF color);
  void SetControlBackColor(int id, COLORREF color);
  COLORREF ControlBackColor(int id) const;

  void SetIcons(HICON big, HICON small);

  // Places the window in the middle of its monitor's work area.
  void CenterOnScreen();

  // What closing the window does: by default the process ends at once, also
  // in the middle of a command that is processing events.
  void SetCloseAction(std::function<void()> action) { close_action_ = std::move(action); }

  int Dpi() const { return dpi_; }
  // Lays the window and its controls out for `dpi` (96 is 100%).
  void LayOut(int dpi);

 private:
  static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM w, LPARAM l);
  LRESULT Handle(UINT message, WPARAM w, LPARAM l);
  void CreateControls();
  void OnCommand(int id, int code);
  bool OnSetCursor(HWND over, UINT mouse_message);
  HBRUSH BrushFor(COLORREF color);
  HCURSOR CurrentCursor() const;
  // Has the window under the pointer, when it is this one or a control, set
  // the pointer for the current shape.
  void ShowPointer();

  HWND window_ = nullptr;
  std::unique_ptr<ListControl> list_;
  std::unique_ptr<ProgressCaption> progress_;
  MainWindowEvents events_;
  int dpi_ = 96;
  HFONT font_ = nullptr;
  HFONT button_font_ = nullptr;
  COLORREF back_color_ = RGB(255, 255, 255);
  std::map<int, COLORREF> control_colors_;
  std::map<COLORREF, HBRUSH> brushes_;
  int pointer_shape_ = 0;
  HCURSOR custom_pointer_ = nullptr;
  std::function<void()> close_action_;
  bool assigning_ = false;
};

}  // namespace tailsweep
