// Dropping files and folders from the file manager onto the list.
#pragma once

#include <string>
#include <vector>

#include "app/host.h"
#include "filelist/file_list.h"

namespace tailsweep {

// The drop effect to answer while something is dragged over the list: the
// proposed one when the drag carries a list of files, none (0) otherwise.
int DragOverEffect(bool holds_file_list, int proposed_effect);

// True for a dropped path that is walked as a folder: an existing folder that
// is neither hidden nor system. For the root ("/"), one entry of it must be
// neither hidden nor system. Never throws: any failure answers false.
bool IsDroppedFolder(const std::string& path);

// Appends the dropped paths in order: a folder (IsDroppedFolder) as every
// eligible file of its tree (AddFilesInFolderTree with "*.*"), anything else
// as one entry, unchanged. A failure on one path is told in a message box
// naming it; the entries appended before stay and the next path is handled.
void AddDroppedPaths(Host& host, FileList& list, const std::vector<std::string>& paths);

}  // namespace tailsweep
