// Making sure the output folder the user named is there: created with its
// missing parents when it is not (as `install -d` does), never through a
// link that another user placed.
#pragma once

#include <string>

#include "engine/port/file_system.h"

namespace tailsweep {

// Creates the folder `path` and each missing folder above it (0755 less the
// umask). An existing component must be a folder; a link among them is
// followed only when the user or root placed it. Throws a write-stage
// FileError naming the component: "is not a folder" (other), "is a link that
// another user placed" (permission denied), or the failure of creating it.
void MakeOutputFolder(FileSystem& fs, const std::string& path);

}  // namespace tailsweep
