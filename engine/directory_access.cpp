/*
 * Folder queries that forward to DefaultFileSystem(). A Directory owns the folder opened at
 * construction and passes its calls through to it. FileAttributes first calls the test hook, when
 * one is set, with the entry's full path.
 */
#include "engine/directory_access.h"

#include <utility>

namespace tailsweep {

namespace {

// A function-local static, so the hook exists on first use whatever the order of static
// initialization; it starts empty.
std::function<void(const std::string&)>& BeforeFileAttributes() {
  static std::function<void(const std::string&)> hook;
  return hook;
}

}  // namespace

Directory::Directory(const std::string& path) : folder_(DefaultFileSystem().OpenFolder(path)) {}

int Directory::FileAttributes(const DirectoryEntry& entry) const {
  if (BeforeFileAttributes()) {
    const std::string& folder = folder_->path();
    // Joins with exactly one "/": folder "/tmp/" or "/tmp" with entry "a" both give "/tmp/a", and
    // an empty folder gives "/a".
    BeforeFileAttributes()(folder + (!folder.empty() && folder.back() == '/' ? "" : "/") +
                           entry.name);
  }
  return folder_->FileAttributes(entry);
}

void SetBeforeFileAttributesHook(std::function<void(const std::string& path)> hook) {
  BeforeFileAttributes() = std::move(hook);
}

std::optional<FolderIdentity> IdentityOfFolder(const std::string& path) {
  return DefaultFileSystem().IdentityOfFolder(path);
}

std::string WhyNotAFolder(const std::string& path) {
  return DefaultFileSystem().WhyNotAFolder(path);
}

int AttributesOfPath(const std::string& path) { return DefaultFileSystem().AttributesOfPath(path); }

bool CanOpenAsFile(const std::string& path) { return DefaultFileSystem().CanOpenAsFile(path); }

}  // namespace tailsweep
