#include "commands/folder_tree.h"

#include "commands/error_report.h"
#include "commands/sub_folders.h"
#include "engine/path_rules.h"
#include "engine/platform_error.h"
#include "scan/list_files.h"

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

void AddFilesInFolderTree(Host& host, FileSystem& fs, FileList& list, const std::string& folder,
                          const std::string& pattern, const WalkFailureReport& report,
                          const WalkOptions& given_options) {
  const WalkOptions options = TellingOnce(given_options);
  // Called while `e` is handled; `what` is "folder" or "file", `path` the one left out.
  auto tell = [&](const PlatformError& e, const char* what, const std::string& path) {
    if (options.skipped) {
      TellSkipped(options, path, CannotBeRead(what, e));
    } else if (report) {
      report(std::current_exception());
    } else {
      ShowFailure(host, std::current_exception());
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
            // Only a hidden name can make the word 34; the others need no question.
            if (IsHiddenName(file.name)) {
              int word = 0;
              try {
                word = listing.FileAttributes(file);
              } catch (const PlatformError& e) {
                tell(e, "file", FilePathInFolder(path, file.name));
                return;
              }
              if (word == kHiddenArchiveFile) return;
            }
            list.AppendEntry(FilePathInFolder(path, file.name));
          },
          options);
    } catch (const PlatformError& e) {
      // The folder changed since it was collected; the others are still there.
      tell(e, "folder", path);
    }
  }
}

}  // namespace tailsweep
