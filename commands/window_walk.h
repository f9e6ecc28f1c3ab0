// The folder walk as the window runs it: pending events through the window,
// failed steps shown as error reports, files appended to the list.
#pragma once

#include <string>

#include "commands/file_list.h"
#include "commands/host.h"
#include "engine/port/file_system.h"
#include "scan/folder_tree.h"
#include "scan/sub_folders.h"

namespace tailsweep {

// CollectSubFolders with the window's pending events, and failed steps shown
// as error reports under label::kSubDirectories.
void CollectSubFolders(Dialogs& dialogs, EventPump& events, FileSystem& fs, FolderList& folders,
                       bool recurse, const WalkOptions& options = {});

// The options of the window's walks: version-control folders are left out,
// as the command line leaves them out.
WalkOptions WindowWalkOptions();

// Appends to `list`, as normalised full paths, every file ForEachFileInTree
// finds in `folder` and its sub-folders; files already in the list are
// appended again. What changed under the walk goes to `report`; without
// `report`, it is shown in a message box (exclamation, OK) naming it.
void AddFilesInFolderTree(Dialogs& dialogs, EventPump& events, FileSystem& fs, FileList& list,
                          const std::string& folder, const std::string& pattern,
                          const WalkFailureReport& report = {},
                          const WalkOptions& options = WindowWalkOptions());

}  // namespace tailsweep
