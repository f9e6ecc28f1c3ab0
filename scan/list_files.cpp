#include "scan/list_files.h"

#include "engine/directory_access.h"
#include "scan/name_rules.h"
#include "scan/wildcard.h"

namespace tailsweep {

std::vector<FoundFile> FindFiles(const std::string& folder, const std::string& pattern) {
  std::string searched = folder;
  if (searched.empty() || searched.back() != '/') searched += '/';
  Directory directory(searched);
  std::vector<FoundFile> found;
  // A file in a folder whose path cannot be represented cannot be opened by name.
  if (!IsRepresentable(searched)) return found;
  for (const DirectoryEntry& entry : directory.Entries()) {
    if (!MatchesWildcard(entry.name, pattern) || !IsRepresentable(entry.name)) continue;
    FileProbe probe = directory.ProbeFile(entry);
    if (probe.can_open) found.push_back({entry.name, probe.attributes});
  }
  return found;
}

FileNameArray ListFilesInFolder(const std::string& folder, const std::string& pattern) {
  std::vector<FoundFile> found = FindFiles(folder, pattern);
  FileNameArray names;
  names.reserve(found.size() + 1);
  names.emplace_back();
  for (FoundFile& file : found) names.push_back(std::move(file.name));
  return names;
}

bool IsExistingFile(const std::string& path) {
  return IsRepresentable(path) && CanOpenAsFile(path);
}

}  // namespace tailsweep
