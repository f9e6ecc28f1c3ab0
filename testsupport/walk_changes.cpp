/*
 * Builds hooks that change the tree at a chosen moment of the walk: one removes a folder on its
 * second opening, the other removes any file whose last path component is the given name.
 */
#include "testsupport/walk_changes.h"

#include <filesystem>

#include "engine/port/path_rules.h"

namespace tailsweep {

std::function<void(const std::string& path)> RemoveFolderBeforeItsFilesAreListed(
    const std::string& path) {
  return [folder = WithoutFinalSeparators(path), openings = 0](const std::string& opened) mutable {
    // The walk spells a folder with and without its final "/".
    if (WithoutFinalSeparators(opened) == folder && ++openings == 2)
      std::filesystem::remove_all(folder);
  };
}

std::function<void(const std::string& path)> RemoveFileNamed(const std::string& name) {
  return [name](const std::string& path) {
    // Needs a separator right before the name, so "xa.txt" does not match "a.txt".
    if (path.size() > name.size() &&
        path.compare(path.size() - name.size(), name.size(), name) == 0 &&
        (path[path.size() - name.size() - 1] == '/' ||
         path[path.size() - name.size() - 1] == kNativeSeparator))
      std::filesystem::remove(path);
  };
}

}  // namespace tailsweep
