/*
 * Closes standard output and turns any write failure, whether earlier or at the final flush, into
 * a failing exit status with one line on the error stream.
 */
#include "cli/output_closing.h"

#include <cerrno>
#include <cstring>

namespace tailsweep::cli {

int CloseOutput(std::FILE* out, std::FILE* errors, int status) {
  bool failed_before = std::ferror(out) != 0;
  // Cleared so that a failed fclose which sets no errno prints the line without a stale reason.
  errno = 0;
  bool close_failed = std::fclose(out) != 0;
  int close_errno = errno;
  if (!failed_before && !close_failed) return status;
  if (close_failed && close_errno != 0)
    std::fprintf(errors, "tailsweep-cli: cannot write to standard output: %s.\n",
                 std::strerror(close_errno));
  else
    std::fprintf(errors, "tailsweep-cli: cannot write to standard output.\n");
  // Trouble wins over "found" (1); a signal's status is kept.
  return status == 0 || status == 1 ? 2 : status;
}

}  // namespace tailsweep::cli
