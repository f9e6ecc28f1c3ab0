// Reading the program's own small files (skin, cursor) whole.
#pragma once

#include <cstddef>
#include <string>

namespace tailsweep {

// The whole content of the regular file at `path`. Throws PlatformError naming
// the path when it cannot be opened or read (the errno's number), is no
// regular file (75) or is longer than `largest` bytes (75). Never blocks on a
// pipe or device.
std::string ReadSmallFile(const std::string& path, std::size_t largest);

}  // namespace tailsweep
