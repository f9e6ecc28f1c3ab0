// Listing the files of one folder by wildcard pattern.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/port/file_system.h"
#include "scan/walk_options.h"

namespace tailsweep {

// The bare names, in name order (CompareNames; none: empty), in `folder` (with or
// without a final "/") that match `pattern` ("*" any run, "?" any one
// character, "*.*" every file, letters without regard to case) and that name
// regular files that can be opened. Folders, devices, pipes and sockets are
// never listed. Throws PlatformError when the folder cannot be searched.
std::vector<std::string> ListFilesInFolder(FileSystem& fs, const std::string& folder,
                                           const std::string& pattern);

// Calls `visit` with the open folder and the entry of each file that
// ListFilesInFolder lists, in the same order. Throws PlatformError when the
// folder cannot be searched. With `options`, names are taken as bytes and a
// matching file that cannot be reached, or whose name the window's rules
// refuse, is told to options.skipped.
void ForEachFile(FileSystem& fs, const std::string& folder, const std::string& pattern,
                 const std::function<void(Folder&, const DirectoryEntry&)>& visit,
                 const WalkOptions& options = {});

// The same for the folder `listing`, open already, whose path is `folder`.
// Links among the files are left out or followed as options.links says.
void ForEachFileIn(Folder& listing, const std::string& folder, const std::string& pattern,
                   const std::function<void(Folder&, const DirectoryEntry&)>& visit,
                   const WalkOptions& options = {});

}  // namespace tailsweep
