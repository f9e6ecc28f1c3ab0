// A folder as the command line's walk reached it: from the folder the walk
// started in, name by name, with the identity its parent's listing told.
// Its files are opened relative to it, so the file handled is the one the
// walk found, whatever is renamed or swapped meanwhile, at any depth.
#pragma once

#include <memory>
#include <mutex>
#include <string>

#include "engine/port/file_system.h"

namespace tailsweep {

class WalkedFolder {
 public:
  // The folder a walk starts from, held open for as long as any folder
  // below it is kept. `path` has no final "/".
  static std::shared_ptr<WalkedFolder> Start(std::unique_ptr<Folder> open, std::string path);

  // The sub-folder `name` of `parent`, listed with `identity`; `follow_link`:
  // the name is a link that the walk follows.
  static std::shared_ptr<WalkedFolder> Below(const std::shared_ptr<WalkedFolder>& parent,
                                             const std::string& name, FolderIdentity identity,
                                             bool follow_link);

  // For messages and for where results go; no final "/".
  const std::string& path() const { return path_; }

  // The folder, open: the one already open while anyone holds it, or opened
  // again from the nearest folder above it that is open, following no link
  // but those the walk followed. Throws PlatformError naming the path when
  // it cannot be opened, or is no longer the folder that was listed. May run
  // on several threads at once. A folder is closed when its last holder lets
  // it go, so a run holds only the folders it is working in.
  std::shared_ptr<Folder> Open();

  WalkedFolder(std::shared_ptr<WalkedFolder> parent, std::string name, std::string path,
               FolderIdentity identity, bool follow_link)
      : parent_(std::move(parent)),
        name_(std::move(name)),
        path_(std::move(path)),
        identity_(identity),
        follow_link_(follow_link) {}

 private:
  std::shared_ptr<Folder> Held();

  const std::shared_ptr<WalkedFolder> parent_;  // none for the start
  const std::string name_;
  const std::string path_;
  const FolderIdentity identity_;
  const bool follow_link_;
  std::shared_ptr<Folder> start_;  // the start's own folder, always open
  std::mutex mutex_;
  std::weak_ptr<Folder> open_;
};

}  // namespace tailsweep
