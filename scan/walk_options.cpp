#include "scan/walk_options.h"

#include <algorithm>
#include <memory>
#include <set>

#include "engine/port/path_rules.h"

namespace tailsweep {

const std::vector<std::string>& VersionControlFolderNames() {
  static const std::vector<std::string> names = {".git", ".hg", ".svn", ".bzr"};
  return names;
}

WalkOptions TellingOnce(const WalkOptions& options) {
  WalkOptions once = options;
  if (!options.skipped) return once;
  auto told = std::make_shared<std::set<std::string>>();
  once.skipped = [told, skipped = options.skipped](const std::string& path,
                                                   const std::string& reason) {
    if (told->insert(path).second) skipped(path, reason);
  };
  return once;
}

std::string CannotBeRead(const std::string& what, const PlatformError& failure) {
  const std::string& cause = failure.cause().empty() ? failure.description() : failure.cause();
  return "the " + what + " cannot be read: " + cause;
}

void TellSkipped(const WalkOptions& options, const std::string& path, const std::string& reason) {
  if (!options.skipped) return;
  options.skipped(WithoutFinalSeparators(path), reason);
}

bool FollowsLink(Folder& listing, const DirectoryEntry& entry, const std::string& path,
                 const WalkOptions& options) {
  if (options.links == WalkOptions::Links::kFollow) return true;
  std::optional<Folder::LinkFacts> link = listing.Link(entry);
  if (!link) return true;  // no link after all
  if (options.links == WalkOptions::Links::kFollowOwn && link->placed_by_another_user) {
    TellSkipped(options, path, "it is a link that another user placed, which is not followed");
    return false;
  }
  if (options.links == WalkOptions::Links::kLeaveOut || link->target.empty() ||
      LeadsInto(link->target, options.folder_names_left_out)) {
    if (options.link_left_out) options.link_left_out(path);
    return false;
  }
  return true;
}

bool LeadsInto(const std::string& target, const std::vector<std::string>& names) {
  std::size_t start = 0;
  while (start < target.size()) {
    std::size_t end = target.find('/', start);
    if (end == std::string::npos) end = target.size();
    std::string name = target.substr(start, end - start);
    if (std::find(names.begin(), names.end(), name) != names.end()) return true;
    start = end + 1;
  }
  return false;
}

}  // namespace tailsweep
