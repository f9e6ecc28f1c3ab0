// What tailsweep-cli does with its parsed options.
#pragma once

#include <cstdio>

#include "cli/options.h"
#include "engine/port/file_system.h"

namespace tailsweep::cli {

// The exit statuses, as grep and diff give them.
inline constexpr int kExitClean = 0;    // every file handled, and --check found none
inline constexpr int kExitFound = 1;    // --check found a file that ends in a line break
inline constexpr int kExitTrouble = 2;  // a usage error, a failure, a path left out unasked

// Processes every path of `options` through `fs` ("-" is standard input) and prints the summary to
// `out`, failures and skipped paths to `errors`.
// Returns the exit status: kExitClean, kExitFound, kExitTrouble (a file
// failed, a path was left out unasked, a root folder was refused; it wins
// over kExitFound), or 128 + the signal number when a stop was requested (cli/interruption.h): the
// run then ends after the file in hand and the summary tells what was done.
int Run(FileSystem& fs, std::FILE* out, std::FILE* errors, const Options& options);

}  // namespace tailsweep::cli
