// The monitor DPI of a window, through the calls of Windows 10 when the
// system has them (found at run time), else the screen's one DPI.
#pragma once

#include "win32/windows_api.h"

namespace tailsweep {

// The DPI the window is shown at (96 is 100%).
int WindowDpi(HWND window);

// AdjustWindowRectEx for a window shown at `dpi`.
void AdjustWindowRectForDpi(RECT* rect, DWORD style, DWORD extended_style, int dpi);

}  // namespace tailsweep
