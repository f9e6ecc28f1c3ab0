// Names for assistive tools, for the controls whose text does not name them
// (the list, the folder box, the progress bar): the same names the Qt window
// gives the accessibility bus.
#pragma once

#include "win32/windows_api.h"

namespace tailsweep {

// Gives `control` the accessible name `name` through the system's
// accessibility property service. False where the system offers none (COM
// must be initialised on this thread).
bool SetAccessibleName(HWND control, const wchar_t* name);

}  // namespace tailsweep
