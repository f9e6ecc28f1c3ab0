// Listing the files of one folder by wildcard pattern.
#pragma once

#include <string>
#include <vector>

namespace tailsweep {

// Bare file names at positions 1..n in the order found; position 0 is unused
// and holds "". With no name found, the array is exactly {""}.
using FileNameArray = std::vector<std::string>;

// The names in `folder` (with or without a final "/") that match `pattern`
// ("*" any run, "?" any one character, "*.*" every file, letters without regard
// to case) and that name regular files that can be opened. Folders, devices,
// pipes and sockets are never listed. Throws PlatformError when the folder
// cannot be searched.
FileNameArray ListFilesInFolder(const std::string& folder, const std::string& pattern);

}  // namespace tailsweep
