// Paths as the Windows wide calls take them.
#pragma once

#include <optional>
#include <string>

namespace tailsweep {

// The full path in UTF-16 with the "\\?\" prefix ("\\?\UNC\" for a network
// path), so that the name asked for is the name opened: the system rewrites
// no name under the prefix (a final dot or space stays), and long paths work
// whatever its long-path setting. "." and ".." are resolved here, "/" becomes
// "\" (after a "\\?\" already there too). A "\\.\" device path stays as it is.
// None for a path that is not valid UTF-8.
std::optional<std::wstring> SystemPath(const std::string& path);

}  // namespace tailsweep
