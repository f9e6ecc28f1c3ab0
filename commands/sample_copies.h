// The user's own copies of the sample files. The program's shipped samples
// (its folder's Samples/) are only ever read: the record, the list and the
// folder the loader opens all name the copies in the user's data folder, so a
// run over the samples trims the user's files, never the program's.
#pragma once

#include <string>
#include <vector>

#include "engine/port/file_system.h"

namespace tailsweep {

// Where the samples are.
struct SampleFolders {
  std::string shipped;  // the program folder's Samples, only read
  std::string copies;   // the user's copies, data folder + "/tailsweep/Samples"
};

// The folders for a program folder and the user's data folder
// ($XDG_DATA_HOME, else ~/.local/share; no final "/").
SampleFolders SampleFoldersOf(const std::string& program_folder,
                              const std::string& user_data_folder);

// Copies each of `names` from folders.shipped to folders.copies unless
// something is there by that name already (the user's copy is left as it is),
// making the copies folder and the folders above it (0700) when missing.
// Returns the copies' paths, in the order of `names`. Throws PlatformError
// naming the path when a folder cannot be made or a file copied (a copy is
// named only when complete), and when there is something to copy but the
// user's data folder is unknown ("").
std::vector<std::string> CopySamples(FileSystem& fs, const SampleFolders& folders,
                                     const std::vector<std::string>& names);

}  // namespace tailsweep
