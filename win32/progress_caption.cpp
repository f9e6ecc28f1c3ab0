/*
 * Subclasses a progress bar window so that its painting and a refresh timer are handled by this
 * object. The setters only record a position or caption and call Schedule. Schedule refreshes at
 * once when the last refresh is at least the interval old; otherwise it arms one timer for the
 * remainder, and the timer leads back to Refresh. Refresh moves the pending values onto the bar
 * and into the shown caption, and invalidates only when something visible changed. Paint then
 * draws the bar off screen with the caption over it.
 */
#include "win32/progress_caption.h"

#include <commctrl.h>

#include <algorithm>
#include <cmath>

namespace tailsweep {

namespace {
constexpr UINT_PTR kRefreshTimer = 1;
}

ProgressCaption::ProgressCaption(HWND bar) : bar_(bar) {
  // The range 0 to 100 matches the scale that Refresh clamps positions to.
  SendMessageW(bar_, PBM_SETRANGE32, 0, 100);
  SetWindowSubclass(bar_, &ProgressCaption::Procedure, 1, reinterpret_cast<DWORD_PTR>(this));
  // Refreshing here shows the idle caption and makes last_refresh_ nonzero.
  Refresh();
}

ProgressCaption::~ProgressCaption() {
  KillTimer(bar_, kRefreshTimer);
  RemoveWindowSubclass(bar_, &ProgressCaption::Procedure, 1);
}

void ProgressCaption::SetPosition(double position) {
  position_ = position;
  Schedule();
}

void ProgressCaption::SetCaption(const std::wstring& caption) {
  caption_ = caption;
  Schedule();
}

int ProgressCaption::ShownValue() const {
  return static_cast<int>(SendMessageW(bar_, PBM_GETPOS, 0, 0));
}

void ProgressCaption::Schedule() {
  // An armed timer will show the newest values when it fires, because Refresh reads the fields
  // only then.
  if (timer_pending_) return;
  ULONGLONG elapsed = GetTickCount64() - last_refresh_;
  // A last_refresh_ of 0 means nothing has been shown yet. Example: 30 ms after a refresh, the
  // timer is set for 100 - 30 = 70 ms.
  if (last_refresh_ == 0 || elapsed >= kRepaintIntervalMs) {
    Refresh();
    return;
  }
  timer_pending_ = true;
  SetTimer(bar_, kRefreshTimer, static_cast<UINT>(kRepaintIntervalMs - elapsed), nullptr);
}

void ProgressCaption::Refresh() {
  if (timer_pending_) KillTimer(bar_, kRefreshTimer);
  timer_pending_ = false;
  last_refresh_ = GetTickCount64();
  // NaN and infinities show as 0, and 150.4 clamps to 100. lround rounds halves away from zero, so
  // 42.5 shows as 43.
  double clamped = std::isfinite(position_) ? std::clamp(position_, 0.0, 100.0) : 0.0;
  auto value = static_cast<int>(std::lround(clamped));
  bool changed = shown_caption_ != caption_ || value != ShownValue();
  shown_caption_ = caption_;
  SendMessageW(bar_, PBM_SETPOS, static_cast<WPARAM>(value), 0);
  if (changed) InvalidateRect(bar_, nullptr, FALSE);
}

void ProgressCaption::Paint() {
  PAINTSTRUCT paint;
  HDC dc = BeginPaint(bar_, &paint);
  RECT client;
  GetClientRect(bar_, &client);
  // The bar draws itself into a picture first, the caption goes on top,
  // and the picture is shown at once, without flicker.
  HDC memory = CreateCompatibleDC(dc);
  HBITMAP picture = CreateCompatibleBitmap(dc, client.right, client.bottom);
  HGDIOBJ old_picture = SelectObject(memory, picture);
  FillRect(memory, &client, GetSysColorBrush(COLOR_BTNFACE));
  // WM_PRINTCLIENT through DefSubclassProc has the bar's own procedure draw into the memory DC
  // without coming back through Handle's WM_PAINT.
  DefSubclassProc(bar_, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(memory), PRF_CLIENT);
  SetBkMode(memory, TRANSPARENT);
  SetTextColor(memory, GetSysColor(COLOR_WINDOWTEXT));
  HGDIOBJ old_font = font_ ? SelectObject(memory, font_) : nullptr;
  DrawTextW(memory, shown_caption_.c_str(), static_cast<int>(shown_caption_.size()), &client,
            DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
  if (old_font) SelectObject(memory, old_font);
  BitBlt(dc, 0, 0, client.right, client.bottom, memory, 0, 0, SRCCOPY);
  SelectObject(memory, old_picture);
  DeleteObject(picture);
  DeleteDC(memory);
  EndPaint(bar_, &paint);
}

LRESULT CALLBACK ProgressCaption::Procedure(HWND, UINT message, WPARAM w, LPARAM l, UINT_PTR,
                                            DWORD_PTR self) {
  return reinterpret_cast<ProgressCaption*>(self)->Handle(message, w, l);
}

LRESULT ProgressCaption::Handle(UINT message, WPARAM w, LPARAM l) {
  switch (message) {
    case WM_PAINT:
      Paint();
      return 0;
    case WM_ERASEBKGND:
      // Claiming the erase avoids a flash of background; Paint covers the whole client area
      // anyway.
      return 1;
    case WM_TIMER:
      if (w == kRefreshTimer) {
        Refresh();
        return 0;
      }
      break;
  }
  return DefSubclassProc(bar_, message, w, l);
}

}  // namespace tailsweep
