// The report is part of the result: a failure to write it (a full disk, a
// closed pipe's reader gone with an error) must not end in a success.
#pragma once

#include <cstdio>

namespace tailsweep::cli {

// Closes `out`, checking its error state and the final flush. Returns
// `status` when all of the output was written; otherwise prints one line on
// `errors` and returns 2 in place of 0 or 1 (a signal's status is kept).
int CloseOutput(std::FILE* out, std::FILE* errors, int status);

}  // namespace tailsweep::cli
