/*
 * Reports a failure no handler caught: in a message box, else in the debugger output, and nothing
 * here lets an exception out.
 */
#include "win32/guarded.h"

#include "commands/error_report.h"
#include "win32/wide.h"
#include "win32/windows_api.h"

namespace tailsweep {

void ShowUntrappedFailure(Dialogs& dialogs, const std::exception_ptr& failure) noexcept {
  try {
    std::string description = DescribeException(failure);
    try {
      dialogs.MessageBox(description, msgbox::kExclamation, "");
    } catch (...) {
      OutputDebugStringW(Wide("tailsweep: " + description + "\n").c_str());
    }
  } catch (...) {
    // Reached when even describing the failure threw, so a fixed text is written instead.
    OutputDebugStringW(L"tailsweep: a command failed and its failure could not be shown.\n");
  }
}

}  // namespace tailsweep
