// What tailsweep-cli does with its parsed options.
#pragma once

#include <cstdio>

#include "cli/options.h"

namespace tailsweep::cli {

// Processes every path of `options` and prints the summary. Returns the exit
// status: 0 all handled (and, with --check, nothing ends in a line break),
// 1 a file failed or --check found one.
int Run(const Options& options, std::FILE* out, std::FILE* errors);

}  // namespace tailsweep::cli
