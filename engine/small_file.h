// Reading the program's own small files (skin, cursor) whole, through the
// file-system layer.
#pragma once

#include <cstddef>
#include <string>

#include "engine/port/file_system.h"

namespace tailsweep {

// The whole content of the regular file at `path`. Throws PlatformError naming
// the path when the layer cannot open or read it (not found, permission
// denied, not a regular file) or when it is longer than `largest` bytes (other).
// Never blocks on a pipe or device.
std::string ReadSmallFile(FileSystem& fs, const std::string& path, std::size_t largest);

}  // namespace tailsweep
