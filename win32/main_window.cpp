/*
 * Builds and runs the program's one top-level window: its class is registered with the default
 * procedure, and MainWindow::Procedure takes over after creation, with the object pointer kept in
 * GWLP_USERDATA. The controls come from the kControls table and are placed in twips, which LayOut
 * converts to pixels for the window's DPI; LayOut also rebuilds the fonts and runs again on
 * WM_DPICHANGED. Button clicks, option changes, text edits and pointer moves go out through the
 * events_ callbacks. Background colours and the pointer shape are kept here and applied whenever
 * the window asks for them.
 */
#include "win32/main_window.h"

#include <commctrl.h>

#include "commands/host.h"
#include "win32/accessible_names.h"
#include "win32/list_control.h"
#include "win32/progress_caption.h"
#include "win32/window_dpi.h"

namespace tailsweep {

namespace {

// An unknown id has no spec (null), as does 0 for the window itself, and counts as no push button.
bool IsPushButton(int id) {
  const ControlSpec* spec = ControlSpecOf(id);
  return spec && spec->type == ControlType::kPushButton;
}

HFONT ArialBold(int hundredths_of_points, int dpi) {
  // Sizes are in hundredths of a point: 900 at 96 DPI gives MulDiv(900, 96, 7200) = 12 pixels,
  // negated to ask for the character height rather than the cell height.
  return CreateFontW(-MulDiv(hundredths_of_points, dpi, 7200), 0, 0, 0, FW_BOLD, FALSE, FALSE,
                     FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                     CLEARTYPE_QUALITY, DEFAULT_PITCH | FF_SWISS, L"Arial");
}

// No sizing border or maximize box: the window's size is set only by LayOut.
constexpr DWORD kWindowStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;

void RegisterWindowClass() {
  // Registered once per process; later windows reuse the class.
  static bool registered = false;
  if (registered) return;
  WNDCLASSEXW window_class{};
  window_class.cbSize = sizeof window_class;
  window_class.style = CS_HREDRAW | CS_VREDRAW;
  window_class.hInstance = GetModuleHandleW(nullptr);
  window_class.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  window_class.lpszClassName = kMainWindowClass;
  window_class.lpfnWndProc = DefWindowProcW;  // replaced once the window exists
  RegisterClassExW(&window_class);
  registered = true;
}

}  // namespace

MainWindow::MainWindow() {
  INITCOMMONCONTROLSEX controls{sizeof controls, ICC_LISTVIEW_CLASSES | ICC_PROGRESS_CLASS |
                                                     ICC_STANDARD_CLASSES | ICC_BAR_CLASSES};
  InitCommonControlsEx(&controls);
  RegisterWindowClass();
  // The design-time caption; the load step sets the program's own.
  window_ = CreateWindowExW(WS_EX_CONTROLPARENT, kMainWindowClass, L"Form1", kWindowStyle,
                            CW_USEDEFAULT, CW_USEDEFAULT, 100, 100, nullptr, nullptr,
                            GetModuleHandleW(nullptr), nullptr);
  // The pointer is stored before the procedure is swapped, so Procedure finds the object from the
  // first message it receives.
  SetWindowLongPtrW(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  SetWindowLongPtrW(window_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&MainWindow::Procedure));
  // By default closing ends the process at once, with exit code 0.
  close_action_ = [] { ExitProcess(0); };
  CreateControls();
  // The controls are created at 10 by 10 pixels and get their real places here.
  LayOut(WindowDpi(window_));
}

MainWindow::~MainWindow() {
  // The list and bar wrappers go first, while the windows they work on still exist.
  list_.reset();
  progress_.reset();
  // Cleared so messages sent during destruction take the default path instead of reaching a
  // half-destroyed object.
  SetWindowLongPtrW(window_, GWLP_USERDATA, 0);
  DestroyWindow(window_);
  for (auto& [color, brush] : brushes_) DeleteObject(brush);
  // The fonts are deleted only after the window and its controls, which use them, are gone.
  if (font_) DeleteObject(font_);
  if (button_font_) DeleteObject(button_font_);
}

void MainWindow::CreateControls() {
  HINSTANCE instance = GetModuleHandleW(nullptr);
  for (const ControlSpec& spec : kControls) {
    // Push buttons, frames and options all use the BUTTON class, told apart by style.
    const wchar_t* window_class = L"BUTTON";
    DWORD style = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS;
    DWORD extended = 0;
    const wchar_t* text = spec.text;
    switch (spec.type) {
      case ControlType::kList:
        window_class = WC_LISTVIEWW;
        style |= WS_TABSTOP | WS_GROUP | LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS |
                 LVS_NOSORTHEADER;
        extended = WS_EX_CLIENTEDGE;
        break;
      case ControlType::kPushButton:
        style |= WS_TABSTOP | WS_GROUP | BS_PUSHBUTTON;
        break;
      case ControlType::kFrame:
        style |= WS_GROUP | BS_GROUPBOX;
        break;
      case ControlType::kOption:
        style |= WS_TABSTOP | BS_AUTORADIOBUTTON;
        // Only the first option starts a group, so the arrow keys move between the two options.
        if (spec.id == control_id::kOption1) style |= WS_GROUP;
        break;
      case ControlType::kTextBox:
        window_class = L"EDIT";
        style |= WS_TABSTOP | WS_GROUP | ES_AUTOHSCROLL;
        extended = WS_EX_CLIENTEDGE;
        text = L"";
        break;
      case ControlType::kProgressBar:
        window_class = PROGRESS_CLASSW;
        style |= WS_GROUP;
        break;
    }
    // A list and a bar show no window text: theirs is their accessible name.
    CreateWindowExW(extended, window_class, text, style, 0, 0, 10, 10, window_,
                    reinterpret_cast<HMENU>(static_cast<INT_PTR>(spec.id)), instance, nullptr);
  }
  // The frames go below every other control, so that they are drawn first
  // and the controls inside them on top; they take no focus, so the tab
  // order stays the creation order.
  for (int frame : {control_id::kFrame4, control_id::kFrame1})
    SetWindowPos(Control(frame), HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  // Raises the text box's limit from the edit control's default to close to the largest it
  // accepts.
  SendMessageW(Control(control_id::kText3), EM_SETLIMITTEXT, 0x7FFFFFFE, 0);
  for (int id : {control_id::kListView1, control_id::kText3, control_id::kProgressBar1})
    SetAccessibleName(Control(id), ControlSpecOf(id)->text);
  // The design-time choice; the load step restores the stored one.
  SendMessageW(Control(control_id::kOption1), BM_SETCHECK, BST_CHECKED, 0);
  // The wrappers are made last, once their windows exist.
  list_ = std::make_unique<ListControl>(Control(control_id::kListView1));
  progress_ = std::make_unique<ProgressCaption>(Control(control_id::kProgressBar1));
}

void MainWindow::LayOut(int dpi) {
  dpi_ = dpi;
  // The old fonts stay alive until every control holds a new one; deleting them first would leave
  // controls using a deleted font.
  HFONT old_font = font_, old_button_font = button_font_;
  font_ = ArialBold(900, dpi);
  button_font_ = ArialBold(1125, dpi);
  for (const ControlSpec& spec : kControls) {
    TwipsRect place = PlaceInWindow(spec);
    HWND control = Control(spec.id);
    MoveWindow(control, PixelsAt(place.left, dpi), PixelsAt(place.top, dpi),
               PixelsAt(place.width, dpi), PixelsAt(place.height, dpi), TRUE);
    HFONT font = spec.type == ControlType::kPushButton ? button_font_ : font_;
    SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
  }
  progress_->SetFont(font_);
  list_->SetDpi(dpi);
  if (old_font) DeleteObject(old_font);
  if (old_button_font) DeleteObject(old_button_font);
  // Sizes the client area exactly; the adjustment adds the caption and border for this DPI.
  RECT frame{0, 0, PixelsAt(kClientWidthTwips, dpi), PixelsAt(kClientHeightTwips, dpi)};
  AdjustWindowRectForDpi(&frame, kWindowStyle, WS_EX_CONTROLPARENT, dpi);
  SetWindowPos(window_, nullptr, 0, 0, frame.right - frame.left, frame.bottom - frame.top,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  InvalidateRect(window_, nullptr, TRUE);
}

void MainWindow::CenterOnScreen() {
  MONITORINFO monitor{};
  monitor.cbSize = sizeof monitor;
  if (!GetMonitorInfoW(MonitorFromWindow(window_, MONITOR_DEFAULTTONEAREST), &monitor)) return;
  RECT frame;
  GetWindowRect(window_, &frame);
  const RECT& work = monitor.rcWork;
  // Centred in the work area: a 1920-pixel-wide area and a 600-pixel frame give left 660.
  int left = work.left + ((work.right - work.left) - (frame.right - frame.left)) / 2;
  int top = work.top + ((work.bottom - work.top) - (frame.bottom - frame.top)) / 2;
  SetWindowPos(window_, nullptr, left, top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void MainWindow::SetIcons(HICON big, HICON small) {
  SendMessageW(window_, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(big));
  SendMessageW(window_, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(small));
}

void MainWindow::AssignOption(int id, bool selected) {
  HWND option = Control(id);
  bool was = SendMessageW(option, BM_GETCHECK, 0, 0) == BST_CHECKED;
  // Clearing only removes the check and raises no event.
  if (!selected) {
    SendMessageW(option, BM_SETCHECK, BST_UNCHECKED, 0);
    return;
  }
  if (was) return;
  // Setting a check by message leaves the other option unchanged, so it is cleared here, then
  // option_clicked fires as a click would.
  int other = id == control_id::kOption1 ? control_id::kOption2 : control_id::kOption1;
  SendMessageW(Control(other), BM_SETCHECK, BST_UNCHECKED, 0);
  SendMessageW(option, BM_SETCHECK, BST_CHECKED, 0);
  if (events_.option_clicked) events_.option_clicked(id);
}

bool MainWindow::OptionSelected(int id) const {
  return SendMessageW(Control(id), BM_GETCHECK, 0, 0) == BST_CHECKED;
}

std::wstring MainWindow::ControlText(int id) const {
  HWND control = Control(id);
  // One extra character for the terminator; the string is cut to what was copied, which may be
  // shorter if the text changed between the two calls.
  std::wstring text(static_cast<size_t>(GetWindowTextLengthW(control)) + 1, L'\0');
  text.resize(
      static_cast<size_t>(GetWindowTextW(control, text.data(), static_cast<int>(text.size()))));
  return text;
}

void MainWindow::SetControlText(int id, const std::wstring& text) {
  SetWindowTextW(Control(id), text.c_str());
}

HCURSOR MainWindow::CurrentCursor() const {
  switch (pointer_shape_) {
    case pointer::kHourglass:
      return LoadCursorW(nullptr, IDC_WAIT);
    case pointer::kCustom:
      // With no custom pointer loaded, the custom shape falls back to the arrow.
      return custom_pointer_ ? custom_pointer_ : LoadCursorW(nullptr, IDC_ARROW);
    default:
      return LoadCursorW(nullptr, IDC_ARROW);
  }
}

void MainWindow::SetMousePointer(int shape) {
  // The same shape again shows nothing new (the window answers WM_SETCURSOR
  // with it already), and the run sets it once per file: asking where the
  // pointer is and setting it costs round trips to the display under wine.
  if (shape == pointer_shape_) return;
  pointer_shape_ = shape;
  ShowPointer();
}

void MainWindow::ShowPointer() {
  POINT at;
  if (!GetCursorPos(&at)) return;
  // Only this window and its children are asked again for their pointer, through a WM_SETCURSOR as
  // over a client area; other programs' windows are left alone.
  HWND under = WindowFromPoint(at);
  if (under == window_ || IsChild(window_, under))
    SendMessageW(under, WM_SETCURSOR, reinterpret_cast<WPARAM>(under), MAKELPARAM(HTCLIENT, 0));
}

void MainWindow::SetCustomPointer(HCURSOR cursor) {
  custom_pointer_ = cursor;
  if (pointer_shape_ == pointer::kCustom) ShowPointer();
}

bool MainWindow::OnSetCursor(HWND over, UINT mouse_message) {
  // 0 stands for the window itself.
  int id = over == window_ ? 0 : GetDlgCtrlID(over);
  bool plain = over == window_ || id == control_id::kFrame1 || id == control_id::kFrame4;
  // pointer_moved fires only for moves over the window, its frames and its push buttons.
  if (mouse_message == WM_MOUSEMOVE && (plain || IsPushButton(id)) && events_.pointer_moved)
    events_.pointer_moved(id);
  // The hourglass shows over every control; the other shapes over the
  // window, its frames and its push buttons, as the rules set them.
  if (pointer_shape_ == pointer::kHourglass || plain || IsPushButton(id)) {
    SetCursor(CurrentCursor());
    return true;
  }
  // false leaves the pointer to the control, the list through its own subclass.
  return false;
}

void MainWindow::SetBackColor(COLORREF color) {
  back_color_ = color;
  InvalidateRect(window_, nullptr, TRUE);
}

void MainWindow::SetControlBackColor(int id, COLORREF color) {
  // Kept per control id; a control with no colour of its own takes the window's.
  control_colors_[id] = color;
  InvalidateRect(Control(id), nullptr, TRUE);
}

COLORREF MainWindow::ControlBackColor(int id) const {
  auto it = control_colors_.find(id);
  return it == control_colors_.end() ? back_color_ : it->second;
}

HBRUSH MainWindow::BrushFor(COLORREF color) {
  // One brush per colour, made on first use and kept until the window is destroyed, so brushes
  // handed back for WM_CTLCOLOR messages stay valid.
  HBRUSH& brush = brushes_[color];
  if (!brush) brush = CreateSolidBrush(color);
  return brush;
}

void MainWindow::OnCommand(int id, int code) {
  if (code == BN_CLICKED) {
    if (IsPushButton(id) && events_.button_clicked) events_.button_clicked(id);
    // An option raises option_clicked only when the click left it selected.
    if ((id == control_id::kOption1 || id == control_id::kOption2) && OptionSelected(id) &&
        events_.option_clicked)
      events_.option_clicked(id);
  } else if (code == EN_CHANGE && id == control_id::kText3 && events_.folder_text_changed) {
    events_.folder_text_changed();
  }
}

LRESULT CALLBACK MainWindow::Procedure(HWND window, UINT message, WPARAM w, LPARAM l) {
  auto* self = reinterpret_cast<MainWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  // Messages before the pointer is stored, or after the destructor clears it, take the default
  // path.
  if (!self) return DefWindowProcW(window, message, w, l);
  return self->Handle(message, w, l);
}

LRESULT MainWindow::Handle(UINT message, WPARAM w, LPARAM l) {
  switch (message) {
    case WM_COMMAND:
      OnCommand(LOWORD(w), HIWORD(w));
      return 0;
    case WM_SETCURSOR:
      // Only client-area hits are handled; over the caption and borders the default pointer shows.
      if (LOWORD(l) == HTCLIENT && OnSetCursor(reinterpret_cast<HWND>(w), HIWORD(l))) return TRUE;
      break;
    case WM_ERASEBKGND: {
      RECT client;
      GetClientRect(window_, &client);
      FillRect(reinterpret_cast<HDC>(w), &client, BrushFor(back_color_));
      // Returning nonzero tells the system the background is already erased.
      return 1;
    }
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN: {
      // Frames, options and push buttons draw on their own colour, else the window's.
      COLORREF color = ControlBackColor(GetDlgCtrlID(reinterpret_cast<HWND>(l)));
      SetBkColor(reinterpret_cast<HDC>(w), color);
      return reinterpret_cast<LRESULT>(BrushFor(color));
    }
    case WM_DPICHANGED: {
      const RECT* suggested = reinterpret_cast<const RECT*>(l);
      // Only the suggested position is taken; LayOut sets the size from the new DPI in the high
      // word of wParam.
      SetWindowPos(window_, nullptr, suggested->left, suggested->top, 0, 0,
                   SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
      LayOut(HIWORD(w));
      return 0;
    }
    case WM_CLOSE:
      if (close_action_) close_action_();
      return 0;
  }
  return DefWindowProcW(window_, message, w, l);
}

}  // namespace tailsweep
