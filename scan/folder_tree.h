// The tree walk: every eligible file of a folder and all its sub-folders.
#pragma once

#include <exception>
#include <functional>
#include <memory>
#include <string>

#include "engine/port/file_system.h"
#include "scan/walk_host.h"
#include "scan/walk_options.h"
#include "scan/walked_folder.h"

namespace tailsweep {

// Told about one thing the walk had to leave out because it changed under it:
// a collected folder that can no longer be listed, or a file whose attribute
// word can no longer be read. The failure (a PlatformError) names the path.
using WalkFailureReport = std::function<void(const std::exception_ptr& failure)>;

// Told each file the walk finds, as a normalised full path.
using FoundFile = std::function<void(const std::string& path)>;

// Calls `found` with every file matching `pattern` in `folder` (as the folder
// chooser gives it: "/" for the root, no final "/" otherwise) and in all its
// sub-folders, folder by folder in the order of CollectSubFolders, each
// folder's files in name order (CompareNames).
// Left out: names beginning with "~", files that cannot be opened, and files
// whose attribute word is exactly 34 (a writable regular dot-file).
//
// A collected folder that can no longer be listed (it vanished, or access was
// taken away), or a dot-file that vanished before its attribute word was read,
// is passed to `changed` once and the walk goes on with everything else.
// A failure thrown by `found` ends the walk and passes to the caller.
//
// With `options` (the command line), names are taken as bytes, and every
// path left out for a reason other than the rules above and the folder
// rules of CollectSubFolders is told to options.skipped, once, with why;
// so is what changed under the walk, instead of going to `changed`.
void ForEachFileInTree(WalkHost& host, FileSystem& fs, const std::string& folder,
                       const std::string& pattern, const FoundFile& found,
                       const WalkFailureReport& changed, const WalkOptions& options = {});

// A file that a held walk found: the folder it is in, as the walk reached
// it, its name there, and whether that name is a link the walk follows.
struct FoundEntry {
  std::shared_ptr<WalkedFolder> folder;
  std::string name;
  bool follow_link = false;
};
using FoundHeldFile = std::function<void(const std::string& path, const FoundEntry& entry)>;

// As ForEachFileInTree with options (the command line), every folder opened
// from its parent held open (options.held_folders is taken as set), at any
// depth; each file is told with its entry, to be opened through
// entry.folder->Open(). The folder `folder` itself is opened by its path.
void ForEachHeldFileInTree(WalkHost& host, FileSystem& fs, const std::string& folder,
                           const std::string& pattern, const FoundHeldFile& found,
                           const WalkOptions& options);

// The list entry for `name` in `folder`: NormalizePath(folder + "/" + name),
// so the root gives "/name".
std::string FilePathInFolder(const std::string& folder, const std::string& name);

}  // namespace tailsweep
