// Tells a Windows test whether it runs under wine, where a few facts differ
// from Windows; such a test says so beside the case and skips it there.
#pragma once

#ifdef _WIN32
#include <windows.h>

namespace tailsweep {

inline bool RunningUnderWine() {
  return GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version") != nullptr;
}

}  // namespace tailsweep
#endif
