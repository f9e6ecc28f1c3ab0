#include "scan/list_files.h"

#include "scan/name_rules.h"
#include "scan/wildcard.h"

namespace tailsweep {

void ForEachFile(const std::string& folder, const std::string& pattern,
                 const std::function<void(const Directory&, const DirectoryEntry&)>& visit) {
  std::string searched = folder;
  if (searched.empty() || searched.back() != '/') searched += '/';
  Directory directory(searched);
  // A file in a folder whose path cannot be represented cannot be opened by name.
  if (!IsRepresentable(searched)) return;
  for (const DirectoryEntry& entry : directory.Entries()) {
    if (!MatchesWildcard(entry.name, pattern) || !IsRepresentable(entry.name)) continue;
    if (directory.CanOpenFile(entry)) visit(directory, entry);
  }
}

FileNameArray ListFilesInFolder(const std::string& folder, const std::string& pattern) {
  FileNameArray names = {""};
  ForEachFile(folder, pattern,
              [&](const Directory&, const DirectoryEntry& entry) { names.push_back(entry.name); });
  return names;
}

bool IsExistingFile(const std::string& path) {
  return IsRepresentable(path) && CanOpenAsFile(path);
}

}  // namespace tailsweep
