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
    for (const FoundFile& file : FindFiles(path, pattern)) {
      if (file.name.front() == '~') continue;
      if (file.attributes == kHiddenArchiveFile) continue;
      list.AppendEntry(FilePathInFolder(path, file.name));
    }
  }
}

}  // namespace tailsweep
