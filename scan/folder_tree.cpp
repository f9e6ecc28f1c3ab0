#include "scan/folder_tree.h"

#include "app/error_report.h"
#include "engine/platform_error.h"
#include "filelist/path_rules.h"
#include "scan/list_files.h"
#include "scan/sub_directories.h"

namespace tailsweep {

namespace {

constexpr int kHiddenArchiveFile = 34;

void ShowFailure(Host& host, const std::exception_ptr& failure) {
  host.MessageBox(DescribeException(failure), msgbox::kExclamation, "");
}

}  // namespace

std::string FilePathInFolder(const std::string& folder, const std::string& name) {
  return NormalizePath(folder + "/" + name);
}

void AddFilesInFolderTree(Host& host, FileList& list, const std::string& folder,
                          const std::string& pattern, const WalkFailureReport& report) {
  auto tell = [&](const std::exception_ptr& failure) {
    if (report)
      report(failure);
    else
      ShowFailure(host, failure);
  };
  FolderList folders{folder + "/"};
  GetSubDirectories2016(host, folders, true);
  for (const std::string& entry : folders) {
    std::string path = entry.substr(0, entry.size() - 1);
    try {
      ForEachFile(path, pattern, [&](const Directory& directory, const DirectoryEntry& file) {
        if (file.name.front() == '~') return;
        // Only a hidden name can make the word 34; the others need no question.
        if (IsHiddenName(file.name)) {
          int word = 0;
          try {
            word = directory.FileAttributes(file);
          } catch (const PlatformError&) {
            tell(std::current_exception());
            return;
          }
          if (word == kHiddenArchiveFile) return;
        }
        list.AppendEntry(FilePathInFolder(path, file.name));
      });
    } catch (const PlatformError&) {
      // The folder changed since it was collected; the others are still there.
      tell(std::current_exception());
    }
  }
}

}  // namespace tailsweep
