// The folder half of the file-system layer as the callers still reach it:
// forwards to DefaultFileSystem() (engine/file_system.h), where the folder
// calls now live.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/file_system.h"

namespace tailsweep {

// One open folder (DefaultFileSystem().OpenFolder).
class Directory {
 public:
  explicit Directory(const std::string& path);

  std::vector<DirectoryEntry> Entries() const { return folder_->Entries(); }
  bool CanOpenFile(const DirectoryEntry& entry) const { return folder_->CanOpenFile(entry); }
  std::string WhyFileIsRefused(const DirectoryEntry& entry) const {
    return folder_->WhyFileIsRefused(entry);
  }
  int FileAttributes(const DirectoryEntry& entry) const;
  std::optional<FolderFacts> SubFolder(const DirectoryEntry& entry) const {
    return folder_->SubFolder(entry);
  }
  FolderIdentity Identity() const { return folder_->Identity(); }
  const std::string& path() const { return folder_->path(); }

 private:
  std::unique_ptr<Folder> folder_;
};

// For tests: when set, called with an entry's full path right before
// Directory::FileAttributes examines it. Unset in the program.
void SetBeforeFileAttributesHook(std::function<void(const std::string& path)> hook);

std::optional<FolderIdentity> IdentityOfFolder(const std::string& path);
std::string WhyNotAFolder(const std::string& path);
int AttributesOfPath(const std::string& path);
bool CanOpenAsFile(const std::string& path);

}  // namespace tailsweep
