/*
 * Runs Add All Files In Folder as a chain of Trap steps numbered for the error reports: read and
 * ask the extension, store it, read the last folder and browse, store the folder, go busy with the
 * hourglass, walk the tree, then go idle with the default pointer. The Trap reports a failed step
 * and the chain goes on, so the last step still runs after a failed walk. The two early returns
 * come before any busy or pointer change.
 */
#include "commands/add_all_files.h"

#include "commands/error_report.h"
#include "commands/window_walk.h"

namespace tailsweep {

// Step numbers shown by Add All Files In Folder's error reports.
namespace step {
// These numbers show in reports as "at line N"; the tests look for 118.
constexpr int kReadExtension = 100;
constexpr int kAskExtension = 102;
constexpr int kStoreExtension = 104;
constexpr int kReadLastFolder = 108;
constexpr int kBrowse = 110;
constexpr int kStoreFolder = 114;
constexpr int kBusyPointer = 116;
constexpr int kWalk = 118;
constexpr int kDefaultPointer = 120;
}  // namespace step

void AddAllFilesInFolder(Dialogs& dialogs, EventPump& events, WindowPointer& pointer,
                         BusyState& busy, FileSystem& fs, FileList& list, SettingsStore& settings) {
  Trap trap(dialogs, Command::kAddAllFiles);
  std::string previous, answer, last_folder, folder;
  trap.Step(step::kReadExtension,
            [&] { previous = settings.GetSetting(setting::kExtension, "*"); });
  trap.Step(step::kAskExtension, [&] { answer = dialogs.InputBox(kExtensionPrompt, previous); });
  trap.Step(step::kStoreExtension, [&] {
    // An empty answer, from cancel or an empty entry, leaves the stored extension as it was.
    if (!answer.empty()) settings.SaveSetting(setting::kExtension, answer);
  });
  // If the prompt step failed, answer is still empty and the command stops here as well.
  if (answer.empty()) return;
  trap.Step(step::kReadLastFolder,
            [&] { last_folder = settings.GetSetting(setting::kLastFolder, ""); });
  trap.Step(step::kBrowse,
            [&] { folder = dialogs.BrowseForFolder(kSelectFolderPrompt, last_folder); });
  // A cancelled or failed browse stops before busy or pointer change; the extension saved above
  // stays saved.
  if (folder.empty()) return;
  trap.Step(step::kStoreFolder, [&] { settings.SaveSetting(setting::kLastFolder, folder); });
  trap.Step(step::kBusyPointer, [&] {
    busy.MarkBusy();
    pointer.SetMousePointer(pointer::kHourglass);
  });
  trap.Step(step::kWalk, [&] {
    // A folder or file that changed under the walk is reported at this step.
    AddFilesInFolderTree(dialogs, events, fs, list, folder, "*." + answer,
                         [&](const std::exception_ptr& failure) { trap.Report(failure); });
  });
  trap.Step(step::kDefaultPointer, [&] {
    busy.MarkIdle();
    pointer.SetMousePointer(pointer::kDefault);
  });
}

}  // namespace tailsweep
