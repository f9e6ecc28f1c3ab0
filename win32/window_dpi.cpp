/*
 * Finds user32's per-monitor DPI functions by name at run time. A missing export yields nullptr
 * instead of a load failure, and each function then falls back to the screen-wide DPI or the plain
 * AdjustWindowRectEx.
 */
#include "win32/window_dpi.h"

namespace tailsweep {

namespace {

template <typename F>
F User32Function(const char* name) {
  // GetModuleHandleW does not load user32; it only finds it if it is already mapped, and returns
  // null otherwise.
  HMODULE user32 = GetModuleHandleW(L"user32.dll");
  return user32 ? reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(user32, name)))
                : nullptr;
}

}  // namespace

int WindowDpi(HWND window) {
  using GetDpiForWindowFn = UINT(WINAPI*)(HWND);
  // The static is filled on the first call only, so the lookup happens once per process.
  static auto get_dpi = User32Function<GetDpiForWindowFn>("GetDpiForWindow");
  if (get_dpi && window) {
    UINT dpi = get_dpi(window);
    // A result of 0 (for example, an invalid window) falls through to the screen DC.
    if (dpi) return static_cast<int>(dpi);
  }
  HDC screen = GetDC(nullptr);
  int dpi = screen ? GetDeviceCaps(screen, LOGPIXELSX) : 96;
  if (screen) ReleaseDC(nullptr, screen);
  // A missing screen DC or a non-positive answer both end at 96.
  return dpi > 0 ? dpi : 96;
}

void AdjustWindowRectForDpi(RECT* rect, DWORD style, DWORD extended_style, int dpi) {
  using AdjustFn = BOOL(WINAPI*)(RECT*, DWORD, BOOL, DWORD, UINT);
  static auto adjust = User32Function<AdjustFn>("AdjustWindowRectExForDpi");
  // A missing function or a FALSE return falls back to the call without a dpi parameter, which
  // ignores `dpi`.
  if (adjust && adjust(rect, style, FALSE, extended_style, static_cast<UINT>(dpi))) return;
  AdjustWindowRectEx(rect, style, FALSE, extended_style);
}

}  // namespace tailsweep
