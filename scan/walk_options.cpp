#include "scan/walk_options.h"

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

}  // namespace tailsweep
