#include "scan/folder_tree.h"

#include "filelist/path_rules.h"
#include "scan/list_files.h"
#include "scan/sub_directories.h"

namespace tailsweep {

namespace {
constexpr int kHiddenArchiveFile = 34;
}  // namespace

std::string FilePathInFolder(const std::string& folder, const std::string& name) {
  return NormalizePath(folder + "/" + name);
}

void AddFilesInFolderTree(Host& host, FileList& list, const std::string& folder,
                          const std::string& pattern) {
  FolderList folders{folder + "/"};
  GetSubDirectories2016(host, folders, true);
  for (const std::string& entry : folders) {
    std::string path = entry.substr(0, entry.size() - 1);
    ForEachFile(path, pattern, [&](const Directory& directory, const DirectoryEntry& file) {
      if (file.name.front() == '~') return;
      // Only a hidden name can make the word 34; the others need no question.
      if (IsHiddenName(file.name) && directory.FileAttributes(file) == kHiddenArchiveFile) return;
      list.AppendEntry(FilePathInFolder(path, file.name));
    });
  }
}

}  // namespace tailsweep
