// What tailsweep-cli does with its parsed options.
#pragma once

#include <cstdio>

#include "cli/options.h"
#include "engine/file_system.h"

namespace tailsweep::cli {

// Processes every path of `options` through `fs` and prints the summary.
// Returns the exit status: 0 all handled (and, with --check, nothing ends in
// a line break), 1 a file failed or --check found one, 128 + the signal
// number when a stop was requested (cli/interruption.h): the run then ends
// after the file in hand and the summary tells what was done.
int Run(const Options& options, FileSystem& fs, std::FILE* out, std::FILE* errors);

}  // namespace tailsweep::cli
