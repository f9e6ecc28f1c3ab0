// The root folder, which --in-place and --to refuse unless told otherwise:
// one run over it would trim every text file of the machine.
#pragma once

#include <optional>
#include <string>

#include "cli/options.h"
#include "engine/port/file_system.h"

namespace tailsweep::cli {

// True when `path` leads to a root folder however it is spelt or reached
// ("//", "/.", "/..", a link to "/", the current folder when that is "/"):
// written as a root (on Windows a drive root too), or the folder it leads to
// is its own parent, or has the identity of "/". Never throws.
bool IsRootFolder(FileSystem& fs, const std::string& path);

// Why the run refuses to start: with --in-place or --to and without
// --no-preserve-root, a folder argument or the output folder is a root
// folder. None when the run may go on.
std::optional<std::string> RootFolderRefusal(FileSystem& fs, const Options& options);

}  // namespace tailsweep::cli
