// "Add All Files In Folder": every file with a chosen extension in a chosen
// folder tree.
#pragma once

#include "commands/busy_state.h"
#include "commands/file_list.h"
#include "commands/host.h"
#include "commands/settings_store.h"
#include "engine/port/file_system.h"

namespace tailsweep {

inline constexpr char kExtensionPrompt[] =
    "Enter file extension to load:\r\r(* for all files, txt for all txt files, doc for all doc "
    "files, etc.)";
inline constexpr char kSelectFolderPrompt[] = "Please select folder:";

// Asks for the extension (remembered under "Extension") and the folder
// (remembered under "LastFolder"), then appends every matching file of the
// folder tree, busy and with the hourglass showing. A failed step is reported
// under label::kAddAllFiles and the command goes on, so the pointer and the
// busy state are always restored.
// A folder or file that changed under the walk is reported at the walk's step,
// once, and the walk goes on with the rest of the tree.
// The answer only ever forms the name pattern "*." + answer.
void AddAllFilesInFolder(Dialogs& dialogs, EventPump& events, WindowPointer& pointer,
                         BusyState& busy, FileSystem& fs, FileList& list, SettingsStore& settings);

}  // namespace tailsweep
