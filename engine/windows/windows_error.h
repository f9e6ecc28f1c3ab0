// Windows error codes translated once into the program's error numbers, with
// a description that names the path (the Windows side of platform_error.h).
#pragma once

#include <string>

#include "engine/port/platform_error.h"

namespace tailsweep {

// The kind of a Windows error code (ERROR_FILE_NOT_FOUND not found,
// ERROR_PATH_NOT_FOUND path not found, ERROR_ACCESS_DENIED and
// ERROR_SHARING_VIOLATION permission denied, ERROR_DISK_FULL disk full,
// ERROR_FILE_EXISTS already exists, ...; other otherwise).
ErrorKind ErrorKindOfWindowsCode(unsigned long code);

// The system's own words for a code, without the final period.
std::string WindowsMessage(unsigned long code);

// "Cannot <action> "<path>": <the system's words>."
PlatformError ErrorFromWindowsCode(unsigned long code, const std::string& action,
                                   const std::string& path);

}  // namespace tailsweep
