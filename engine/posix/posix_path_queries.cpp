// The path questions of PosixFileSystem: what a path leads to, asked by name
// without opening anything for reading or writing.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "engine/port/path_rules.h"
#include "engine/posix/posix_file_system.h"
#include "engine/posix/posix_folder.h"
#include "engine/posix/posix_pseudo_file_systems.h"

namespace tailsweep {

using posix_folder::FolderError;

// Answers only for a folder reached by following links, so two paths to one folder give the same
// device and inode pair; an empty path or any stat failure gives none.
std::optional<FolderIdentity> PosixFileSystem::IdentityOfFolder(const std::string& path) {
  struct stat info;
  if (path.empty() || stat(path.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) return std::nullopt;
  return FolderIdentity{static_cast<std::uint64_t>(info.st_dev),
                        static_cast<std::uint64_t>(info.st_ino)};
}

// Reasons are checked in order: too long, empty (reported as missing), unreachable, not a folder.
// An empty string means the path is a folder.
std::string PosixFileSystem::WhyNotAFolder(const std::string& path) {
  if (path.size() > kMaxPathLength) return kPathTooLongReason;
  struct stat info;
  if (path.empty()) return std::strerror(ENOENT);
  if (stat(path.c_str(), &info) != 0) return std::strerror(errno);
  if (!S_ISDIR(info.st_mode)) return std::strerror(ENOTDIR);
  return "";
}

int PosixFileSystem::AttributesOfPath(const std::string& path) {
  if (path.empty()) throw FolderError(ENOENT, "read the attributes of", path);
  // Final separators are dropped so that lstat sees the entry itself and not what a link written
  // as "link/" leads to. For example "a/.b/" gives trimmed "a/.b" and name ".b".
  std::string trimmed = WithoutFinalSeparators(path, '/');
  std::string name = trimmed.substr(trimmed.rfind('/') + 1);

  struct stat own;
  if (lstat(trimmed.c_str(), &own) != 0) {
    // A path written as a folder ("name/") that is missing is a missing path.
    if (path.back() == '/') throw FolderError(errno, "read the attributes of", path);
    throw ErrorFromErrno(errno, "read the attributes of", path);
  }
  EntryFacts facts;
  facts.symbolic_link = S_ISLNK(own.st_mode);
  facts.hidden_name = IsHiddenName(name);
  struct stat target = own;
  // `target` starts as the entry's own stat, so a non-link needs no second call. A link whose
  // target cannot be reached leaves the folder, regular-file and pseudo facts unset.
  bool reached = !facts.symbolic_link || stat(trimmed.c_str(), &target) == 0;
  if (reached) {
    facts.folder = S_ISDIR(target.st_mode);
    facts.regular_file = S_ISREG(target.st_mode);
    facts.pseudo_file_system =
        OnPseudoFileSystem(trimmed, static_cast<std::uint64_t>(target.st_dev));
  }
  // Only what is not a folder is asked about writing, with the effective ids (AT_EACCESS); a link
  // that cannot be followed fails the check and reads as not writable.
  if (!facts.folder) facts.writable = faccessat(AT_FDCWD, trimmed.c_str(), W_OK, AT_EACCESS) == 0;
  return AttributeWord(facts);
}

bool PosixFileSystem::CanOpenAsFile(const std::string& path) {
  if (path.empty() || path.size() > kMaxPathLength) return false;
  // O_PATH opens without read or write rights, so a file the runner cannot read still counts.
  // fstat and fstatfs then describe the very object opened, with no second lookup by name.
  int file = open(path.c_str(), O_PATH | O_CLOEXEC);
  if (file < 0) return false;
  struct stat info;
  bool regular = fstat(file, &info) == 0 && S_ISREG(info.st_mode);
  bool pseudo = regular && OnPseudoFileSystem(file, static_cast<std::uint64_t>(info.st_dev));
  close(file);
  return regular && !pseudo;
}

}  // namespace tailsweep
