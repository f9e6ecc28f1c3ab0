// Where the program finds its own files (Samples/, HAND-M.CUR, drag.ico,
// x/o.cjs): beside the executable in a build folder, or under
// ../share/tailsweep in an installed copy (bin/tailsweep, share/tailsweep/).
#pragma once

#include <string>

#include "engine/port/file_system.h"

namespace tailsweep {

// The folder of the program's own files, without a final "/". The executable's
// folder when one of the files is there; otherwise its parent's share/tailsweep
// when that folder exists; otherwise the executable's folder. Never throws.
std::string ProgramFilesFolder(FileSystem& fs, const std::string& executable_folder);

}  // namespace tailsweep
