/*
 * Builds a chain of walked folders from a start folder, each keeping its parent, and reopens any
 * of them on demand. To reopen one, it climbs to the nearest folder still open and then opens the
 * names below it. The start keeps its own folder open for the life of the chain. Every other
 * folder keeps only a weak reference, so an open folder lives only while callers hold it, and Open
 * rebuilds it from the chain after that.
 */
#include "scan/walked_folder.h"

#include <vector>

#include "engine/port/path_rules.h"
#include "engine/port/platform_error.h"

namespace tailsweep {

std::shared_ptr<WalkedFolder> WalkedFolder::Start(std::unique_ptr<Folder> open, std::string path) {
  auto start =
      std::make_shared<WalkedFolder>(nullptr, "", std::move(path), open->Identity(), false);
  start->start_ = std::move(open);
  return start;
}

std::shared_ptr<WalkedFolder> WalkedFolder::Below(const std::shared_ptr<WalkedFolder>& parent,
                                                  const std::string& name, FolderIdentity identity,
                                                  bool follow_link) {
  std::string path = parent->path_;
  // A separator is added unless the parent's path already ends in one, so start "T" and name "B"
  // give "T", a separator and "B". An empty parent path also gets one.
  if (path.empty() || (path.back() != '/' && path.back() != kNativeSeparator))
    path += kNativeSeparator;
  path += name;
  return std::make_shared<WalkedFolder>(parent, name, std::move(path), identity, follow_link);
}

std::shared_ptr<Folder> WalkedFolder::Held() {
  if (start_) return start_;
  std::lock_guard<std::mutex> lock(mutex_);
  return open_.lock();
}

std::shared_ptr<Folder> WalkedFolder::Open() {
  if (std::shared_ptr<Folder> held = Held()) return held;
  // The folders from the nearest open one down to this one.
  std::vector<WalkedFolder*> down;
  std::shared_ptr<Folder> at;
  // This folder was already checked by Open, so the climb skips it and stops at the first ancestor
  // that Held finds open. The start holds its folder, so the climb ends there at the latest.
  for (WalkedFolder* folder = this; !at; folder = folder->parent_.get()) {
    if (folder != this) at = folder->Held();
    if (!at) down.push_back(folder);
  }
  // Runs of names without a followed link are opened in one call each.
  std::string names;
  // Names are joined with "/" from the top down. A followed link ends a run: with b, c (a link)
  // and d below the open folder, this calls OpenBelow("b", false), then OpenBelow("c", true), then
  // OpenBelow("d", false).
  for (auto it = down.rbegin(); it != down.rend(); ++it) {
    WalkedFolder& folder = **it;
    if (folder.follow_link_ && !names.empty()) {
      at = at->OpenBelow(names, false);
      names.clear();
    }
    names += names.empty() ? folder.name_ : "/" + folder.name_;
    if (folder.follow_link_) {
      at = at->OpenBelow(names, true);
      names.clear();
    }
  }
  if (!names.empty()) at = at->OpenBelow(names, false);
  // The identity check is skipped when the listing gave no known identity.
  if (identity_.known && at->Identity() != identity_)
    throw PlatformError(ErrorKind::kPathNotFound,
                        "The folder \"" + path_ + "\" was replaced after it was listed.", "",
                        path_);
  std::lock_guard<std::mutex> lock(mutex_);
  // Another thread may have opened this folder meanwhile. Its folder is returned, so every holder
  // shares one open folder, and this thread's copy is dropped.
  if (std::shared_ptr<Folder> meanwhile = open_.lock()) return meanwhile;
  open_ = at;
  return at;
}

}  // namespace tailsweep
