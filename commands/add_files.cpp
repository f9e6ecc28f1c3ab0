/*
 * Runs Add Files: fills the open-file request from the header's constants, shows the dialog in one
 * Trap step and appends the paths it returns. A PlatformError of kind kSelectionTooLarge is caught
 * inside the step and becomes a message with no append; any other failure goes to the Trap. One
 * path and several paths are appended under different step numbers.
 */
#include "commands/add_files.h"

#include <vector>

#include "commands/error_report.h"
#include "engine/port/platform_error.h"

namespace tailsweep {

// Step numbers shown by Add Files' error reports.
namespace step {
constexpr int kShowDialog = 100;
constexpr int kTooMany = 102;
constexpr int kAppendOne = 106;
constexpr int kAppendEach = 108;
}  // namespace step

void AddFiles(Dialogs& dialogs, FileList& list) {
  Trap trap(dialogs, Command::kAddFiles);
  OpenFileRequest request;
  request.title = kAddFilesTitle;
  request.filter = kAddFilesFilter;
  request.flags = kAddFilesFlags;
  request.max_file_size = kAddFilesCapacity;

  std::vector<std::string> paths;
  bool too_many = false;
  trap.Step(step::kShowDialog, [&] {
    try {
      paths = dialogs.OpenFileDialog(request);
    } catch (const PlatformError& e) {
      // Any other error is rethrown to the Trap, reported at step 100; paths stays empty, so
      // nothing is appended.
      if (e.kind() != ErrorKind::kSelectionTooLarge) throw;
      too_many = true;
    }
  });
  if (too_many) {
    trap.Step(step::kTooMany,
              [&] { dialogs.MessageBox(kTooManyFilesMessage, msgbox::kOkOnly, ""); });
    return;
  }
  if (paths.size() == 1) {
    // A single path is appended under its own step number, 106.
    trap.Step(step::kAppendOne, [&] { list.AppendEntry(paths[0]); });
    return;
  }
  for (const std::string& path : paths)
    trap.Step(step::kAppendEach, [&] { list.AppendEntry(path); });
}

}  // namespace tailsweep
