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

// One file found by FindFiles: its bare name and its attribute word.
struct FoundFile {
  std::string name;
  int attributes = 0;
};

// What ListFilesInFolder lists, in the same order, with each file's attribute
// word. Throws PlatformError when the folder cannot be searched.
std::vector<FoundFile> FindFiles(const std::string& folder, const std::string& pattern);

// True for an existing regular file that can be opened (following links) and
// whose path the system's character set can represent; false for a folder, a
// missing path, a device, pipe or socket. Never throws.
bool IsExistingFile(const std::string& path);

}  // namespace tailsweep
