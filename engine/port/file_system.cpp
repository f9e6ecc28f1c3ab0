#include "engine/port/file_system.h"

#include <algorithm>
#include <vector>

namespace tailsweep {

void File::SyncData() {}

bool FileSystem::IsFolder(const std::string& path) { return IdentityOfFolder(path).has_value(); }

bool FileSystem::PathExists(const std::string& path) {
  // The wildcard characters never name a file where the rule comes from.
  if (path.empty() || path.find_first_of("*?") != std::string::npos) return false;
  return Stat(path).has_value();
}

bool FileSystem::UserMayRead(std::uint32_t user, const FileInfo& info) {
  if (user == info.owner) return (info.permissions & 0400) != 0;
  // Without the user's groups, a member of the file's group might read it
  // only where the group's and the others' bits agree.
  const bool others_read = (info.permissions & 0004) != 0;
  return others_read && (info.permissions & 0040) != 0;
}

void CopyByReading(File& from, std::uint64_t offset, std::uint64_t length, File& to) {
  std::vector<char> buffer(static_cast<std::size_t>(std::min<std::uint64_t>(length, 1u << 18)));
  std::uint64_t position = offset;
  std::uint64_t left = length;
  while (left > 0) {
    std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(left, buffer.size()));
    std::size_t got = from.ReadAt(position, buffer.data(), want);
    if (got == 0)
      throw FileError(
          ErrorKind::kOther,
          "Cannot read \"" + from.path() + "\": the file became shorter while it was read.",
          FileStage::kRead);
    to.Write(std::string_view(buffer.data(), got));
    position += got;
    left -= got;
  }
}

}  // namespace tailsweep
