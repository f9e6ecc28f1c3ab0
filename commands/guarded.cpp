/*
 * Shows a failure that no trap caught, without letting any exception leave.
 */
#include "commands/guarded.h"

#include <cstdio>

#include "commands/error_report.h"

namespace tailsweep {

void ShowUntrappedFailure(Dialogs& dialogs, const std::exception_ptr& failure) noexcept {
  try {
    std::string description = DescribeException(failure);
    try {
      // If the box itself throws, the description goes to stderr instead.
      dialogs.MessageBox(description, msgbox::kExclamation, "");
    } catch (...) {
      std::fprintf(stderr, "tailsweep: %s\n", description.c_str());
    }
  } catch (...) {
    std::fputs("tailsweep: a command failed and its failure could not be shown.\n", stderr);
  }
}

}  // namespace tailsweep
