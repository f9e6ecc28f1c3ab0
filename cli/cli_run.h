// What tailsweep-cli does with its parsed options.
#pragma once

#include <cstdio>

#include "cli/options.h"
#include "engine/port/file_system.h"

namespace tailsweep::cli {

// Processes every path of `options` through `fs` and prints the summary to
// `out`, failures and skipped paths to `errors`.
// Returns the exit status: 0 all handled (and, with --check, nothing ends in
// a line break), 1 a file failed or --check found one, 128 + the signal
// number when a stop was requested (cli/interruption.h): the run then ends
// after the file in hand and the summary tells what was done.
int Run(FileSystem& fs, std::FILE* out, std::FILE* errors, const Options& options);

}  // namespace tailsweep::cli
