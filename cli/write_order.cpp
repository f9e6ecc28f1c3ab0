#include "cli/write_order.h"

#include "engine/port/path_rules.h"

namespace tailsweep::cli {

namespace {

// Files whose identity the system does not tell share one key per device:
// entries that reach them wait for each other, as one thread would.
std::string KeyOfIdentity(const FileIdentity& identity) {
  const std::string device = std::to_string(identity.device);
  if (!identity.known) return device + ":unknown";
  return device + ":" + std::to_string(identity.inode_high) + ":" + std::to_string(identity.inode);
}

std::string InOneCase(std::string text) {
  for (char& c : text)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return text;
}

}  // namespace

std::string PlaceKeys::Of(const std::string& path) {
  if (std::optional<FileInfo> info = fs_.Stat(path)) return KeyOfIdentity(info->identity);
  return OfMissing(path);
}

std::string PlaceKeys::OfMissing(const std::string& path) {
  const std::string folder = FolderOfPath(path);
  const std::string name = InOneCase(FileNameOfPath(path));
  if (folder == path || name.empty()) return "?" + InOneCase(NormalizePath(path));
  auto known = missing_folders_.find(folder);
  if (known == missing_folders_.end()) {
    std::optional<FileInfo> info = fs_.Stat(folder);
    std::string key = info ? KeyOfIdentity(info->identity) : OfMissing(folder);
    known = missing_folders_.emplace(folder, std::move(key)).first;
  }
  return known->second + "/" + name;
}

std::vector<std::array<int, 2>> EarlierEntriesToWaitFor(const std::vector<EntryPlaces>& entries) {
  std::vector<std::array<int, 2>> after(entries.size(), {-1, -1});
  std::unordered_map<std::string, int> last;  // place -> last entry that reads or writes it
  last.reserve(entries.size() * 2);
  auto touch = [&last](const std::string& place, int entry) {
    auto [it, inserted] = last.try_emplace(place, entry);
    int before = inserted || it->second == entry ? -1 : it->second;
    it->second = entry;
    return before;
  };
  for (int i = 0; i < static_cast<int>(entries.size()); ++i) {
    after[i][0] = touch(entries[i].source, i);
    if (!entries[i].output.empty()) after[i][1] = touch(entries[i].output, i);
  }
  return after;
}

}  // namespace tailsweep::cli
