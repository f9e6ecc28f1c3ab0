// The tree walk that fills the file list from a folder and all its sub-folders.
#pragma once

#include <string>

#include "app/host.h"
#include "filelist/file_list.h"

namespace tailsweep {

// Appends to `list`, as normalised full paths, every file matching `pattern`
// in `folder` (as the folder chooser gives it: "/" for the root, no final "/"
// otherwise) and in all its sub-folders, folder by folder in the order of
// GetSubDirectories2016, each folder's files in the file system's order.
// Left out: names beginning with "~", files that cannot be opened, and files
// whose attribute word is exactly 34 (a writable regular dot-file). Files
// already in the list are appended again. Throws PlatformError when a
// collected folder can no longer be searched.
void AddFilesInFolderTree(Host& host, FileList& list, const std::string& folder,
                          const std::string& pattern);

// The list entry for `name` in `folder`: NormalizePath(folder + "/" + name),
// so the root gives "/name".
std::string FilePathInFolder(const std::string& folder, const std::string& name);

}  // namespace tailsweep
