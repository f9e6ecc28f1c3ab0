// Helpers shared by the folder half of the POSIX layer (posix_folder.cpp,
// posix_path_queries.cpp). Used only inside the POSIX implementation.
#pragma once

#include <string>

#include "engine/port/platform_error.h"

namespace tailsweep::posix_folder {

// A folder that cannot be opened or read: a missing one is "path not found".
PlatformError FolderError(int errno_value, const std::string& action, const std::string& path);

}  // namespace tailsweep::posix_folder
