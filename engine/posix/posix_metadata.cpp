#include "engine/posix/posix_metadata.h"

#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

namespace tailsweep {

namespace {

// The names of a file's extended attributes; none on a file system without
// them. False when they cannot be listed.
bool AttributeNames(int fd, std::vector<std::string>& names) {
  names.clear();
  // Most files have few attributes, or none: one call with a buffer at hand
  // answers; a longer list is asked for its size first.
  std::string list(1024, '\0');
  ssize_t got = flistxattr(fd, list.data(), list.size());
  while (got < 0 && errno == ERANGE) {  // longer, or grown meanwhile
    ssize_t size = flistxattr(fd, nullptr, 0);
    if (size < 0) break;
    list.assign(static_cast<std::size_t>(size), '\0');
    got = flistxattr(fd, list.data(), list.size());
  }
  if (got < 0) return errno == ENOTSUP;
  list.resize(static_cast<std::size_t>(got));
  for (std::size_t at = 0; at < list.size(); at = list.find('\0', at) + 1)
    names.emplace_back(list.c_str() + at);
  return true;
}

bool CopyAttribute(int from, int to, const std::string& name) {
  for (;;) {
    ssize_t size = fgetxattr(from, name.c_str(), nullptr, 0);
    if (size < 0) return false;
    std::string value(static_cast<std::size_t>(size), '\0');
    ssize_t got = fgetxattr(from, name.c_str(), value.data(), value.size());
    if (got < 0 && errno == ERANGE) continue;
    if (got < 0) return false;
    return fsetxattr(to, name.c_str(), value.data(), static_cast<std::size_t>(got), 0) == 0;
  }
}

}  // namespace

bool CarryMetadata(int from, int to, const FileInfo* from_info) {
  struct stat old_file, new_file;
  if (from_info) {
    old_file.st_uid = from_info->owner;
    old_file.st_gid = from_info->group;
    old_file.st_mode = from_info->permissions;
  } else if (fstat(from, &old_file) != 0) {
    return false;
  }
  if (fstat(to, &new_file) != 0) return false;
  // The owner first: changing it clears the set-user-ID bits. Only root may
  // give a file away (`to`, just made, belongs to the user); a group is kept
  // only when the user is in it.
  uid_t owner = new_file.st_uid == 0 ? old_file.st_uid : static_cast<uid_t>(-1);
  bool owner_differs = owner != static_cast<uid_t>(-1) && owner != new_file.st_uid;
  bool chown_needed = owner_differs || old_file.st_gid != new_file.st_gid;
  if (chown_needed && fchown(to, owner, old_file.st_gid) != 0) return false;
  std::vector<std::string> old_names, new_names;
  if (!AttributeNames(from, old_names) || !AttributeNames(to, new_names)) return false;
  for (const std::string& name : new_names) {  // inherited ones the old file lacked
    bool kept = false;
    for (const std::string& old_name : old_names) kept = kept || old_name == name;
    if (!kept && fremovexattr(to, name.c_str()) != 0) return false;
  }
  for (const std::string& name : old_names)
    if (!CopyAttribute(from, to, name)) return false;
  // The bits last, as changing the owner or an access list may change them;
  // where nothing was changed and the bits agree, no call is needed.
  bool changed = chown_needed || !old_names.empty() || !new_names.empty();
  if (!changed && (new_file.st_mode & 07777) == (old_file.st_mode & 07777)) return true;
  return fchmod(to, old_file.st_mode & 07777) == 0;
}

}  // namespace tailsweep
