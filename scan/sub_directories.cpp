#include "scan/sub_directories.h"

#include <algorithm>
#include <set>

#include "app/error_report.h"
#include "engine/directory_access.h"
#include "engine/file_queries.h"
#include "engine/platform_error.h"
#include "scan/name_rules.h"

namespace tailsweep {

namespace {

using SeenFolders = std::set<FolderIdentity>;

// Step numbers shown by the collector's error reports.
namespace step {
constexpr int kYield = 104;
constexpr int kAttributes = 106;
constexpr int kYieldFound = 112;
constexpr int kAppendFound = 114;
}  // namespace step

constexpr int kHiddenSystemFolder = 22;
constexpr int kHiddenSystemLinkedFolder = 1046;

bool IsLeftOut(const std::string& folder) {
  if (IsRootFolder(folder)) return false;
  int word = AttributesOfPath(folder);
  return word == kHiddenSystemFolder || word == kHiddenSystemLinkedFolder;
}

// A folder whose listing failed: a missing or forbidden one leaves the list.
void ForgetUnreadable(FolderList& folders, const std::string& folder, const PlatformError& e) {
  if (e.number() != error_number::kPermissionDenied && e.number() != error_number::kPathNotFound)
    return;
  auto first = std::find(folders.begin(), folders.end(), folder);
  if (first != folders.end()) folders.erase(first);
}

// Appends the direct sub-folders of `folder` to `found`.
void ListSubFolders(Host& host, const std::string& folder, SeenFolders& seen, FolderList& found) {
  Directory directory(folder);
  seen.insert(directory.Identity());
  for (const DirectoryEntry& entry : directory.Entries()) {
    std::optional<FolderIdentity> identity = directory.SubFolder(entry);
    if (!identity) continue;
    host.DoEvents();
    const std::string& name = entry.name;
    if (name.size() > kMaxNameLength || HasUnsupportedNameChars(name)) continue;
    if (!seen.insert(*identity).second) continue;  // reached already, through a link
    found.push_back(folder + name + "/");
  }
}

void Collect(Host& host, FolderList& folders, bool recurse, SeenFolders& seen) {
  Trap trap(host, label::kSubDirectories);
  FolderList found;
  // Once a listing has begun, failures are silent: the folder is dropped.
  bool listing_begun = false;
  const FolderList given = folders;
  for (const std::string& folder : given) {
    if (!IsFolder(folder)) continue;
    if (folder.size() > kMaxPathLength) continue;
    bool left_out = false;
    try {
      if (listing_begun) {
        host.DoEvents();
        left_out = IsLeftOut(folder);
      } else {
        trap.Step(step::kYield, [&] { host.DoEvents(); });
        trap.Step(step::kAttributes, [&] { left_out = IsLeftOut(folder); });
      }
      if (left_out) continue;
      listing_begun = true;
      ListSubFolders(host, folder, seen, found);
    } catch (const PlatformError& e) {
      ForgetUnreadable(folders, folder, e);
    } catch (...) {
      // The listing stops; what it found so far stays.
    }
  }

  if (recurse && !found.empty()) {
    try {
      Collect(host, found, true, seen);
    } catch (...) {
      // Each level reports its own failures; nothing more to do here.
    }
  }

  for (const std::string& folder : found) {
    if (!IsFolder(folder)) continue;
    trap.Step(step::kYieldFound, [&] { host.DoEvents(); });
    trap.Step(step::kAppendFound, [&] {
      if (!IsLeftOut(folder)) folders.push_back(folder);
    });
  }
}

}  // namespace

void GetSubDirectories2016(Host& host, FolderList& folders, bool recurse) {
  SeenFolders seen;
  Collect(host, folders, recurse, seen);
}

}  // namespace tailsweep
