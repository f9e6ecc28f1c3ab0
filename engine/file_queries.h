// Small existence tests that never fail: they answer false instead.
#pragma once

#include <string>

namespace tailsweep {

// True only for an existing folder (a path may end with "/"); a file, a missing
// path, the empty text and any failure give false.
bool IsFolder(const std::string& path);

// True when the path's modification time can be read: an existing file or
// folder. The empty text and names with wildcard characters ("*", "?") give false.
bool PathExists(const std::string& path);

}  // namespace tailsweep
