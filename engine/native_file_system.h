// The operating system's file-system layer, as the build chose it: the one a
// program's main and the tests of real files construct.
#pragma once

#ifdef _WIN32
#include "engine/windows/windows_file_system.h"
#else
#include "engine/posix/posix_file_system.h"
#endif

namespace tailsweep {

#ifdef _WIN32
using NativeFileSystem = WindowsFileSystem;
#else
using NativeFileSystem = PosixFileSystem;
#endif

}  // namespace tailsweep
