// Helpers shared by the folder half of the Windows layer (windows_folder.cpp,
// windows_path_queries.cpp). Used only inside the Windows implementation.
#pragma once

#include <optional>
#include <string>

#include "engine/port/folder_entries.h"
#include "engine/port/platform_error.h"

namespace tailsweep::windows_folder {

// The bits of the real attributes that make the attribute word; Windows
// gives them the same values.
int WordOf(unsigned long attributes);

// A folder that cannot be opened or read: a missing one is "path not found".
PlatformError FolderError(unsigned long code, const std::string& action, const std::string& path);

// The attributes of the entry itself (a link's own, not its target's), or
// INVALID_FILE_ATTRIBUTES with the reason in GetLastError().
unsigned long OwnAttributes(const std::string& path);

// What a path leads to, following links: its attributes and identity; none
// (the reason in GetLastError()) when it cannot be reached or is a device.
struct Target {
  unsigned long attributes = 0;
  FolderIdentity identity;
  bool folder() const;
};
std::optional<Target> TargetOf(const std::string& path);

}  // namespace tailsweep::windows_folder
