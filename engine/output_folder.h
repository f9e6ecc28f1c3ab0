// Reaching the output folder the user named, one folder at a time from a
// folder held open, so that nobody else can send the results elsewhere:
// the command line's `--to DIR` (made with its missing parents, as
// `install -d` does) and the window's folder box follow the same rule.
#pragma once

#include <memory>
#include <string>

#include "engine/port/file_system.h"

namespace tailsweep {

enum class MissingFolders { kRefuse, kMake };

// Opens the folder `path`, held open, each step from the folder before it
// (the working folder for a relative path). Every step is taken from a
// folder that only the user and root can change (or, in a folder where
// anyone may make entries but only their owners remove them, such as /tmp,
// to an entry of the user or root); a link is followed only when the user or
// root placed it there, and its text is walked by the same rule. A missing
// folder is made (0755 less the umask) with kMake; with kRefuse it fails
// (path not found). The folder is named `path` in messages. Throws a
// write-stage FileError naming the step before anything is made there:
// "is not a folder" (other), "is a link that another user placed" or
// "another user can change" (permission denied), or the failure of making it.
std::unique_ptr<OutputFolder> ReachOutputFolder(FileSystem& fs, const std::string& path,
                                                MissingFolders missing);

}  // namespace tailsweep
