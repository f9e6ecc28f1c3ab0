// The breadth-first collector of sub-folders.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/port/file_system.h"
#include "scan/walk_host.h"
#include "scan/walk_options.h"
#include "scan/walked_folder.h"

namespace tailsweep {

// An ordered list of folder paths, each ending with "/".
using FolderList = std::vector<std::string>;

// Appends to `folders` the sub-folders of the folders it holds: with `recurse`
// every folder at every depth, breadth first (all folders one level down, then
// two levels down ...; within a level grouped by parent, each group in name
// order, CompareNames, whatever order the file system lists them in);
// without it only the direct sub-folders.
//
// Left out, with everything below: hidden-and-system folders
// (IsHiddenSystemFolder, such as those of kernel pseudo file systems; the root
// folder is never left out), names that HasUnsupportedNameChars rejects or that are too
// long, and a folder already collected (a link back to it is not followed
// again). A folder that cannot be listed because it is missing or access is
// denied is removed from `folders` and the walk goes on. Yields through
// host.Yield once per folder examined and once per sub-folder seen; other
// failures of the first folder's steps and of appending what was found go to
// the host as failed steps.
//
// With `options`, sub-folders named in options.folder_names_left_out are
// left out with everything below, names are taken as bytes, and every folder left out for a
// reason other than the attribute rule, the character rules and links back
// (unreadable, vanished, too long) is told to options.skipped once.
//
// With options.held_folders, `walked` holds a WalkedFolder for each folder
// given, and gets one for each folder found: every folder is listed as
// opened from its parent, links are left out or followed as options.links
// says, and no limit on the path's length applies.
using WalkedFolders = std::map<std::string, std::shared_ptr<WalkedFolder>>;
void CollectSubFolders(WalkHost& host, FileSystem& fs, FolderList& folders, bool recurse,
                       const WalkOptions& options = {}, WalkedFolders* walked = nullptr);

}  // namespace tailsweep
