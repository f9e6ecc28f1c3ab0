#include "scan/folder_tree.h"

#include "engine/port/path_rules.h"
#include "engine/port/platform_error.h"
#include "scan/attribute_rules.h"
#include "scan/list_files.h"
#include "scan/sub_folders.h"

namespace tailsweep {

std::string FilePathInFolder(const std::string& folder, const std::string& name) {
  return NormalizePath(folder + "/" + name);
}

void ForEachFileInTree(WalkHost& host, FileSystem& fs, const std::string& folder,
                       const std::string& pattern, const FoundFile& found,
                       const WalkFailureReport& changed, const WalkOptions& given_options) {
  const WalkOptions options = TellingOnce(given_options);
  // Called while `e` is handled; `what` is "folder" or "file", `path` the one left out.
  auto tell = [&](const PlatformError& e, const char* what, const std::string& path) {
    if (options.skipped) {
      TellSkipped(options, path, CannotBeRead(what, e));
    } else if (changed) {
      changed(std::current_exception());
    }
  };
  FolderList folders{folder + "/"};
  CollectSubFolders(host, fs, folders, true, options);
  for (const std::string& entry : folders) {
    std::string path = entry.substr(0, entry.size() - 1);
    try {
      ForEachFile(
          fs, path, pattern,
          [&](Folder& listing, const DirectoryEntry& file) {
            if (file.name.front() == '~') return;
            // Only a hidden name can be a plain hidden file; the others need no question.
            if (IsHiddenName(file.name)) {
              int word = 0;
              try {
                word = listing.FileAttributes(file);
              } catch (const PlatformError& e) {
                tell(e, "file", FilePathInFolder(path, file.name));
                return;
              }
              if (IsPlainHiddenFile(FactsOfWord(word))) return;
            }
            found(FilePathInFolder(path, file.name));
          },
          options);
    } catch (const PlatformError& e) {
      // The folder changed since it was collected; the others are still there.
      tell(e, "folder", path);
    }
  }
}

}  // namespace tailsweep
