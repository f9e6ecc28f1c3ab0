// Test help for a tree that changes under the folder walk, deterministically
// and whatever order the file system lists the tree in: a folder that
// vanishes after it was collected and before its files are listed, and a
// file that vanishes between its folder's listing and the question about its
// attribute word (both with FaultyFileSystem's hooks).
#pragma once

#include <functional>
#include <string>

namespace tailsweep {

// A hook for FaultyFileSystem::before_open_folder: removes the folder at
// `path`, with everything in it, right before the walk opens it a second
// time. The walk opens each folder once to collect its sub-folders and once
// more to list its files, so the folder was collected and its files are not
// yet listed.
std::function<void(const std::string& path)> RemoveFolderBeforeItsFilesAreListed(
    const std::string& path);

// A hook for FaultyFileSystem::before_file_attributes: removes the file it
// is asked about when the file's name is `name`.
std::function<void(const std::string& path)> RemoveFileNamed(const std::string& name);

}  // namespace tailsweep
