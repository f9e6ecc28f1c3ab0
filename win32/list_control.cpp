/*
 * Wraps a report-view ListView as the program's file list and its reordering view, with the
 * control itself holding each entry's text and, as its parameter, its id. Public indexes are
 * 1-based and checked by CheckIndex, then lowered by one for every message to the control. A
 * window subclass routes the list's messages to Handle, which turns presses, moves, releases,
 * double-clicks and Delete into the ListHandlers callbacks and takes mouse capture so a press
 * starts a reorder drag. Appends hold drawing off until a posted message resumes it; hit tests and
 * scrolling resume it first, because they need the current layout.
 */
#include "win32/list_control.h"

#include <commctrl.h>
#include <windowsx.h>

#include <stdexcept>

#include "commands/host.h"
#include "win32/wide.h"
#include "win32/window_controls.h"

namespace tailsweep {

namespace {

// GetKeyState's high bit (a negative value) means held; Shift with Alt gives 1 | 4 = 5.
int ShiftState() {
  return (GetKeyState(VK_SHIFT) < 0 ? 1 : 0) | (GetKeyState(VK_CONTROL) < 0 ? 2 : 0) |
         (GetKeyState(VK_MENU) < 0 ? 4 : 0);
}

// Left and middle held together give 1 | 4 = 5.
int ButtonsOf(WPARAM keys) {
  return (keys & MK_LBUTTON ? 1 : 0) | (keys & MK_RBUTTON ? 2 : 0) | (keys & MK_MBUTTON ? 4 : 0);
}

// The coordinates are signed, so a drag above or left of the list gives negative values.
ListMouse MouseOf(int buttons, LPARAM l) {
  return {buttons, ShiftState(), GET_X_LPARAM(l), GET_Y_LPARAM(l)};
}

// Posted to the list by the first of a run of insertions; handled with the
// window's next pending events.
UINT RedrawResumeMessage() {
  // Registered once per process; the same name always gives the same id, so the message posted and
  // the one tested in Handle match.
  static const UINT message = RegisterWindowMessageW(L"Tailsweep.ListRedrawResume");
  return message;
}

}  // namespace

ListControl::ListControl(HWND list) : list_(list) {
  ListView_SetExtendedListViewStyle(list_, LVS_EX_FULLROWSELECT | LVS_EX_DOUBLEBUFFER);
  // The object pointer passed here is what Procedure hands to Handle, so the subclass must be
  // removed before the object goes, as the destructor does.
  SetWindowSubclass(list_, &ListControl::Procedure, 1, reinterpret_cast<DWORD_PTR>(this));
  AddToolTip();
}

ListControl::~ListControl() {
  RemoveWindowSubclass(list_, &ListControl::Procedure, 1);
  if (tool_tip_) DestroyWindow(tool_tip_);
  if (drag_pointer_) DestroyCursor(drag_pointer_);
}

void ListControl::AddToolTip() {
  tool_tip_ = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr,
                              WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX, CW_USEDEFAULT, CW_USEDEFAULT,
                              CW_USEDEFAULT, CW_USEDEFAULT, GetParent(list_), nullptr,
                              GetModuleHandleW(nullptr), nullptr);
  // Without a tip window the list works as before, only with no tip.
  if (!tool_tip_) return;
  // Static, so the buffer the tool points at lives for the whole program.
  static std::wstring text = Wide(kListToolTip);
  TTTOOLINFOW tool{};
  tool.cbSize = sizeof tool;
  // The tool is the whole list window, and the tip watches the list's mouse messages itself.
  tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
  tool.hwnd = GetParent(list_);
  tool.uId = reinterpret_cast<UINT_PTR>(list_);
  tool.lpszText = text.data();
  SendMessageW(tool_tip_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
  // A maximum width lets the long tip text wrap onto several lines of at most 400 pixels.
  SendMessageW(tool_tip_, TTM_SETMAXTIPWIDTH, 0, 400);
}

void ListControl::CheckIndex(int index) const {
  // Valid indexes run from 1 to EntryCount(); with no entries every index throws.
  if (index < 1 || index > EntryCount())
    throw std::out_of_range("File list index " + std::to_string(index) + " is out of range.");
}

// Drawing the list after each insertion costs far more than the insertion
// (under wine, 100 times more: round trips to the display for the item and
// the scroll bar), so a run of insertions is drawn once, when the window
// next handles its pending events: a folder's files at a time during a walk.
void ListControl::HoldRedrawUntilEventsRun() {
  // Already held: the one message already posted resumes the whole run.
  if (redraw_held_) return;
  // If the post fails, drawing is never held, since nothing would resume it.
  if (!PostMessageW(list_, RedrawResumeMessage(), 0, 0)) return;  // drawn as it goes
  redraw_held_ = true;
  SendMessageW(list_, WM_SETREDRAW, FALSE, 0);
}

// Const so HitTest can call it; redraw_held_ is mutable for this.
void ListControl::ResumeRedraw() const {
  if (!redraw_held_) return;
  redraw_held_ = false;
  // The list updates its scroll bar here, then draws itself.
  SendMessageW(list_, WM_SETREDRAW, TRUE, 0);
  // Nothing was drawn while held, so the whole client area is redrawn.
  InvalidateRect(list_, nullptr, TRUE);
}

void ListControl::AppendEntry(const std::string& path) {
  HoldRedrawUntilEventsRun();
  std::wstring text = Wide(path);
  LVITEMW item{};
  item.mask = LVIF_TEXT | LVIF_PARAM;
  // Inserting at the count appends. Ids start at 1 and only grow, and clearing does not reset
  // them, so no two entries added to this control share an id.
  item.iItem = EntryCount();
  item.pszText = text.data();
  item.lParam = static_cast<LPARAM>(next_id_++);
  SendMessageW(list_, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item));
}

void ListControl::RemoveEntryAt(int index) {
  CheckIndex(index);
  bool was_selected = SelectedEntry() == index;
  SendMessageW(list_, LVM_DELETEITEM, static_cast<WPARAM>(index - 1), 0);
  // The entry that takes the removed current entry's place is highlighted,
  // so what the next removal acts on is what the user sees.
  int count = EntryCount();
  // Removing the selected entry 5 of 5 selects the new last, 4; removing selected entry 2 of 5
  // selects the entry that moved up to 2.
  if (was_selected && count > 0) SelectEntry(index <= count ? index : count);
}

void ListControl::ClearEntries() { SendMessageW(list_, LVM_DELETEALLITEMS, 0, 0); }

int ListControl::EntryCount() const {
  return static_cast<int>(SendMessageW(list_, LVM_GETITEMCOUNT, 0, 0));
}

std::string ListControl::EntryAt(int index) const {
  CheckIndex(index);
  // LVM_GETITEMTEXTW returns the characters copied, so a result that fills the buffer (size - 1)
  // may be cut short; the buffer then doubles and the text is read again. With 260 slots, a
  // 259-character result retries with 520.
  std::wstring text(MAX_PATH, L'\0');
  for (;;) {
    LVITEMW item{};
    item.iSubItem = 0;
    item.pszText = text.data();
    item.cchTextMax = static_cast<int>(text.size());
    auto length = static_cast<size_t>(SendMessageW(
        list_, LVM_GETITEMTEXTW, static_cast<WPARAM>(index - 1), reinterpret_cast<LPARAM>(&item)));
    if (length + 1 < text.size()) {
      text.resize(length);
      return Utf8(text);
    }
    text.assign(text.size() * 2, L'\0');
  }
}

void ListControl::SetEntryText(int index, const std::string& text) {
  CheckIndex(index);
  std::wstring wide = Wide(text);
  LVITEMW item{};
  item.iSubItem = 0;
  item.pszText = wide.data();
  SendMessageW(list_, LVM_SETITEMTEXTW, static_cast<WPARAM>(index - 1),
               reinterpret_cast<LPARAM>(&item));
}

std::optional<int> ListControl::SelectedEntry() const {
  auto row = static_cast<int>(
      SendMessageW(list_, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), MAKELPARAM(LVNI_SELECTED, 0)));
  if (row < 0) return std::nullopt;
  return row + 1;
}

void ListControl::SelectEntry(int index) {
  CheckIndex(index);
  // Clears selection and focus on every item (-1) first, so only the chosen row keeps them.
  ListView_SetItemState(list_, -1, 0, LVIS_SELECTED | LVIS_FOCUSED);
  ListView_SetItemState(list_, index - 1, LVIS_SELECTED | LVIS_FOCUSED,
                        LVIS_SELECTED | LVIS_FOCUSED);
}

EntryId ListControl::EntryIdAt(int index) const {
  CheckIndex(index);
  LVITEMW item{};
  item.mask = LVIF_PARAM;
  item.iItem = index - 1;
  SendMessageW(list_, LVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item));
  // With mask LVIF_PARAM only the id stored by AppendEntry is read.
  return static_cast<EntryId>(item.lParam);
}

std::optional<int> ListControl::IndexOfEntry(EntryId id) const {
  LVFINDINFOW find{};
  find.flags = LVFI_PARAM;
  find.lParam = static_cast<LPARAM>(id);
  // Searches all items by their stored id; an id whose entry was removed gives no index.
  auto row = static_cast<int>(
      SendMessageW(list_, LVM_FINDITEMW, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&find)));
  if (row < 0) return std::nullopt;
  return row + 1;
}

void ListControl::AddColumnHeader(const std::string& text) {
  std::wstring header = Wide(text);
  LVCOLUMNW column{};
  column.mask = LVCF_TEXT | LVCF_WIDTH;
  column.pszText = header.data();
  column.cx = PixelsAt(1440, dpi_);  // until its width is set
  // The new column goes after the existing ones.
  int count = Header_GetItemCount(ListView_GetHeader(list_));
  SendMessageW(list_, LVM_INSERTCOLUMNW, static_cast<WPARAM>(count),
               reinterpret_cast<LPARAM>(&column));
}

void ListControl::SetColumnWidthTwips(int column, int twips) {
  int count = Header_GetItemCount(ListView_GetHeader(list_));
  if (column < 1 || column > count)
    throw std::out_of_range("The list has no column " + std::to_string(column) + ".");
  // Only column 1's width is remembered in twips, so SetDpi can rescale it; other columns keep
  // their pixel width when the DPI changes.
  if (column == 1) column_twips_ = twips;
  SendMessageW(list_, LVM_SETCOLUMNWIDTH, static_cast<WPARAM>(column - 1), PixelsAt(twips, dpi_));
}

void ListControl::SetDpi(int dpi) {
  dpi_ = dpi;
  // Until a width has been set (0), the column keeps the width it has.
  if (column_twips_ > 0) SendMessageW(list_, LVM_SETCOLUMNWIDTH, 0, PixelsAt(column_twips_, dpi_));
}

std::optional<int> ListControl::HitTest(int x, int y) const {
  // Positions and scrolling need the list's layout, which waits for redraw.
  ResumeRedraw();
  LVHITTESTINFO hit{};
  hit.pt = {x, y};
  auto row = static_cast<int>(SendMessageW(list_, LVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)));
  // A row index without the on-item flag, or -1, counts as no hit.
  if (row < 0 || !(hit.flags & LVHT_ONITEM)) return std::nullopt;
  return row + 1;
}

void ListControl::EnsureVisible(int index) {
  CheckIndex(index);
  ResumeRedraw();
  // FALSE asks for the item to be wholly visible, not partly.
  SendMessageW(list_, LVM_ENSUREVISIBLE, static_cast<WPARAM>(index - 1), FALSE);
}

HCURSOR ListControl::ListCursor() const {
  // The custom shape shows only once a drag icon has loaded; otherwise the arrow.
  if (list_pointer_ == pointer::kCustom && drag_pointer_) return drag_pointer_;
  return LoadCursorW(nullptr, IDC_ARROW);
}

void ListControl::SetListPointer(int shape) {
  list_pointer_ = shape;
  POINT at;
  // Changed now only while the list holds capture or lies under the pointer; elsewhere the next
  // WM_SETCURSOR over the list picks up the new shape.
  if (GetCapture() == list_ || (GetCursorPos(&at) && WindowFromPoint(at) == list_))
    SetCursor(ListCursor());
}

bool ListControl::LoadDragIcon(const std::string& path) {
  HCURSOR cursor = LoadCursorFromFileW(Wide(path).c_str());
  if (!cursor) return false;
  // The old cursor is freed only after the new one loads, so a failed load keeps the current icon.
  if (drag_pointer_) DestroyCursor(drag_pointer_);
  drag_pointer_ = cursor;
  // Shows the new icon at once if the custom shape is already in use.
  if (list_pointer_ == pointer::kCustom) SetListPointer(pointer::kCustom);
  return true;
}

int ListControl::CursorScreenY() const {
  POINT at{};
  GetCursorPos(&at);
  MONITORINFO monitor{};
  monitor.cbSize = sizeof monitor;
  // Measured from the top of the pointer's monitor: a pointer at screen y 1200 on a monitor whose
  // top is 1080 gives 120. Without monitor information the screen y is returned.
  if (GetMonitorInfoW(MonitorFromPoint(at, MONITOR_DEFAULTTONEAREST), &monitor))
    return at.y - monitor.rcMonitor.top;
  return at.y;
}

LRESULT CALLBACK ListControl::Procedure(HWND window, UINT message, WPARAM w, LPARAM l, UINT_PTR,
                                        DWORD_PTR self) {
  (void)window;
  return reinterpret_cast<ListControl*>(self)->Handle(message, w, l);
}

LRESULT ListControl::Handle(UINT message, WPARAM w, LPARAM l) {
  // Tested before the switch, as its id is only known at run time.
  if (message == RedrawResumeMessage()) {
    ResumeRedraw();
    return 0;
  }
  int pressed = 0;
  switch (message) {
    case WM_LBUTTONDOWN:
      pressed = 1;
      break;
    case WM_RBUTTONDOWN:
      pressed = 2;
      break;
    case WM_MBUTTONDOWN:
      pressed = 4;
      break;
    case WM_MOUSEMOVE:
      // Every move reaches the handler, before and during a drag.
      if (handlers_.mouse_move) handlers_.mouse_move(MouseOf(ButtonsOf(w), l));
      if (GetCapture() == list_) {
        SetCursor(ListCursor());
        return 0;  // a held button belongs to the reordering
      }
      break;
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
    case WM_MBUTTONUP: {
      // Capture is released before the handler runs, so the drag is over when it sees the release.
      if (GetCapture() == list_) ReleaseCapture();
      // The released button in the same 1, 2, 4 scheme.
      int released = message == WM_LBUTTONUP ? 1 : message == WM_RBUTTONUP ? 2 : 4;
      if (handlers_.mouse_up) handlers_.mouse_up(MouseOf(released, l));
      return 0;
    }
    case WM_LBUTTONDBLCLK:
      if (handlers_.double_click) handlers_.double_click();
      return 0;
    case WM_KEYDOWN:
      // Other keys get the list's own handling, such as arrow-key movement.
      if (w == VK_DELETE) {
        if (handlers_.delete_key) handlers_.delete_key(ShiftState());
        return 0;
      }
      break;
    case WM_SETCURSOR:
      // The window's hourglass first; else the list's own pointer.
      if (SendMessageW(GetParent(list_), WM_SETCURSOR, w, l)) return TRUE;
      SetCursor(ListCursor());
      return TRUE;
  }
  if (pressed) {
    // The press is the reordering's: the list's own press handling (which
    // waits for a drag of its own) is left out, and the entry hit becomes
    // the current one here.
    SetFocus(list_);
    ListMouse mouse = MouseOf(pressed, l);
    if (handlers_.mouse_down) handlers_.mouse_down(mouse);
    // HitTest also resumes any held drawing, so the hit uses the current rows.
    std::optional<int> hit = HitTest(mouse.x, mouse.y);
    if (hit)
      SelectEntry(*hit);
    else if (pressed == 1)
      ListView_SetItemState(list_, -1, 0, LVIS_SELECTED);
    // Capture keeps moves and the release coming to the list even outside it; the WM_MOUSEMOVE
    // branch reads it as a drag in progress.
    SetCapture(list_);
    // Runs after the hit entry is selected, so the handler sees it as current.
    if (hit && handlers_.item_click) handlers_.item_click(*hit);
    return 0;
  }
  return DefSubclassProc(list_, message, w, l);
}

}  // namespace tailsweep
