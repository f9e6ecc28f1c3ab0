// Dropping files and folders from the file manager onto the list.
#pragma once

#include <string>
#include <vector>

#include "commands/file_list.h"
#include "commands/host.h"
#include "engine/port/file_system.h"

namespace tailsweep {

// Drop effects, with the platform's values.
namespace drop_effect {
inline constexpr int kNone = 0;
inline constexpr int kCopy = 1;
inline constexpr int kMove = 2;
inline constexpr int kLink = 4;
}  // namespace drop_effect

// The effect to answer a drag with, over the list and at the drop, given
// whether it offers a list of files and the effects its source allows. The
// list only reads the paths, so it answers copy (or link, when the source
// allows no copy) and never move: a source told its files were moved may
// delete them. None when the drag offers no file list or allows neither.
int DropEffectFor(bool offers_file_list, int allowed_effects);

// True for a dropped path that is walked as a folder: an existing folder that
// is neither hidden nor system. For the root ("/"), one entry of it must be
// neither hidden nor system. Never throws: any failure answers false.
bool IsDroppedFolder(FileSystem& fs, const std::string& path);

// Appends the dropped paths in order, each without its "." steps
// (WithoutDotSteps): a folder (IsDroppedFolder) as every eligible file of its
// tree (AddFilesInFolderTree with "*.*"), anything else as one entry. A
// failure on one path is told in a message box naming it; the entries
// appended before stay and the next path is handled.
void AddDroppedPaths(Dialogs& dialogs, EventPump& events, FileSystem& fs, FileList& list,
                     const std::vector<std::string>& paths);

}  // namespace tailsweep
