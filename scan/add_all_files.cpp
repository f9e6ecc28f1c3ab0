/*
 * Adds every file with a chosen extension under a chosen folder tree to the list. It asks for the
 * extension and then the folder, offering the stored ones, and stores each new choice. It shows
 * the hourglass while the tree is walked and then restores the default pointer. Each step runs
 * inside trap under its own number.
 */
#include "scan/add_all_files.h"

#include "app/error_report.h"
#include "scan/folder_tree.h"

namespace tailsweep {

void PushButton5_Click(Host& host, SettingsStore& settings, FileList& list) {
  Trap trap(host, label::kAddAllFiles);
  std::string previous, answer, last_folder, folder;
  trap.Step(100, [&] { previous = settings.GetSetting(setting::kExtension, "*"); });
  trap.Step(102, [&] { answer = host.InputBox(kExtensionPrompt, previous); });
  trap.Step(104, [&] {
    if (!answer.empty()) settings.SaveSetting(setting::kExtension, answer);
  });
  // An empty answer ends the command here, after the step above has left the stored extension
  // unchanged.
  if (answer.empty()) return;
  trap.Step(108, [&] { last_folder = settings.GetSetting(setting::kLastFolder, ""); });
  trap.Step(110, [&] { folder = host.BrowseForFolder(kSelectFolderPrompt, last_folder); });
  if (folder.empty()) return;
  trap.Step(114, [&] { settings.SaveSetting(setting::kLastFolder, folder); });
  trap.Step(116, [&] { host.SetMousePointer(pointer::kHourglass); });
  // An answer of "txt" gives the pattern "*.txt"; failures found during the walk go to
  // trap.Report.
  trap.Step(118, [&] {
    // A folder or file that changed under the walk is reported at this step.
    AddFilesInFolderTree(host, list, folder, "*." + answer,
                         [&](const std::exception_ptr& failure) { trap.Report(failure); });
  });
  trap.Step(120, [&] { host.SetMousePointer(pointer::kDefault); });
}

}  // namespace tailsweep
