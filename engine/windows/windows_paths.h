// Paths as the Windows wide calls take them.
#pragma once

#include <optional>
#include <string>

namespace tailsweep {

// UTF-16 with "\" separators; a path at or past the classic limit (260 with
// room for a file name) becomes the full path with the "\\?\" prefix
// ("\\?\UNC\" for a network path), so that long paths work whatever the
// system's long-path setting. None for a path that is not valid UTF-8.
std::optional<std::wstring> SystemPath(const std::string& path);

}  // namespace tailsweep
