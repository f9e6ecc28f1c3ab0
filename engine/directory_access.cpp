#include "engine/directory_access.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/sysmacros.h>
#include <sys/types.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>
#include <utility>

#include "engine/platform_error.h"

namespace tailsweep {

namespace {

// statfs type numbers of the kernel's pseudo file systems.
constexpr long kPseudoTypes[] = {
    0x9fa0,      // proc
    0x62656572,  // sysfs
    0x1cd1,      // devpts
    0x27e0eb,    // cgroup
    0x63677270,  // cgroup2
    0x64626720,  // debugfs
    0x74726163,  // tracefs
    0x73636673,  // securityfs
    0x62656570,  // configfs
    0xcafe4a11,  // bpf
    0x6165676c,  // pstore
    0xde5e81e4,  // efivarfs
    0xf97cff8c,  // selinuxfs
    0x43415d53,  // smackfs
    0x42494e4d,  // binfmt_misc
    0x19800202,  // mqueue
    0x65735543,  // fusectl
    0x6e736673,  // nsfs
};
// Types shared by a real and a pseudo file system: devtmpfs reports one of them.
constexpr long kTmpfsType = 0x01021994;
constexpr long kRamfsType = 0x858458f6;

// A folder that cannot be opened or read: a missing one is "path not found".
PlatformError FolderError(int errno_value, const std::string& action, const std::string& path) {
  PlatformError error = ErrorFromErrno(errno_value, action, path);
  int number = error.number();
  if (errno_value == ENOENT || errno_value == ENOTDIR) number = error_number::kPathNotFound;
  return PlatformError(number, error.description(), error.cause());
}

std::string Join(const std::string& folder, const std::string& name) {
  if (!folder.empty() && folder.back() == '/') return folder + name;
  return folder + "/" + name;
}

// The file-system type name of the mount that holds `device`, from the mount
// table; "" when it cannot be told. Looked up once per device.
std::string MountTypeOf(std::uint64_t device) {
  static std::mutex mutex;
  static std::map<std::uint64_t, std::string> known;
  std::lock_guard<std::mutex> lock(mutex);
  auto found = known.find(device);
  if (found != known.end()) return found->second;

  std::string wanted = std::to_string(major(device)) + ":" + std::to_string(minor(device));
  std::string type;
  std::ifstream table("/proc/self/mountinfo");
  for (std::string line; std::getline(table, line);) {
    // id parent major:minor root mount-point options [optional...] - type source ...
    std::istringstream fields(line);
    std::string id, parent, numbers;
    fields >> id >> parent >> numbers;
    if (numbers != wanted) continue;
    size_t dash = line.find(" - ");
    if (dash == std::string::npos) continue;
    std::istringstream rest(line.substr(dash + 3));
    rest >> type;
    break;
  }
  known[device] = type;
  return type;
}

bool IsPseudoFileSystemOf(int fd, std::uint64_t device) {
  struct statfs info;
  if (fstatfs(fd, &info) != 0) return false;
  long type = static_cast<long>(info.f_type);
  if (type != kTmpfsType && type != kRamfsType) return IsPseudoFileSystemType(type, "");
  return IsPseudoFileSystemType(type, MountTypeOf(device));
}

bool IsPseudoFileSystemAt(const std::string& path, std::uint64_t device) {
  struct statfs info;
  if (statfs(path.c_str(), &info) != 0) return false;
  long type = static_cast<long>(info.f_type);
  if (type != kTmpfsType && type != kRamfsType) return IsPseudoFileSystemType(type, "");
  return IsPseudoFileSystemType(type, MountTypeOf(device));
}

std::function<void(const std::string&)>& BeforeFileAttributes() {
  static std::function<void(const std::string&)> hook;
  return hook;
}

EntryKind KindOf(unsigned char d_type) {
  switch (d_type) {
    case DT_DIR:
      return EntryKind::kFolder;
    case DT_REG:
      return EntryKind::kFile;
    case DT_LNK:
      return EntryKind::kSymbolicLink;
    case DT_UNKNOWN:
      return EntryKind::kUnknown;
    default:
      return EntryKind::kOther;  // devices, pipes, sockets
  }
}

EntryKind KindOfMode(mode_t mode) {
  if (S_ISDIR(mode)) return EntryKind::kFolder;
  if (S_ISREG(mode)) return EntryKind::kFile;
  if (S_ISLNK(mode)) return EntryKind::kSymbolicLink;
  return EntryKind::kOther;
}

}  // namespace

int AttributeWord(const EntryFacts& facts) {
  int word = 0;
  if (facts.folder) word |= attribute::kDirectory;
  if (facts.regular_file) word |= attribute::kArchive;
  if (facts.symbolic_link) word |= attribute::kReparsePoint;
  if (facts.hidden_name) word |= attribute::kHidden;
  if (!facts.folder && !facts.writable) word |= attribute::kReadOnly;
  if (facts.pseudo_file_system) {
    word |= attribute::kSystem;
    if (facts.folder) word |= attribute::kHidden;
  }
  return word;
}

bool IsHiddenName(std::string_view name) { return !name.empty() && name.front() == '.'; }

bool IsPseudoFileSystemType(long statfs_type, std::string_view mount_type) {
  for (long type : kPseudoTypes)
    if (type == statfs_type) return true;
  return mount_type == "devtmpfs";
}

bool IsRootFolder(std::string_view path) {
  return !path.empty() && path.find_first_not_of('/') == std::string_view::npos;
}

Directory::Directory(const std::string& path) : path_(path) {
  fd_ = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd_ < 0) throw FolderError(errno, "open folder", path);
  struct stat info;
  if (fstat(fd_, &info) != 0) {
    int saved = errno;
    close(fd_);
    throw FolderError(saved, "examine folder", path);
  }
  identity_ = {static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino)};
  pseudo_ = IsPseudoFileSystemOf(fd_, identity_.device);
}

Directory::~Directory() {
  if (fd_ >= 0) close(fd_);
}

std::vector<DirectoryEntry> Directory::Entries() const {
  if (listed_ && lseek(fd_, 0, SEEK_SET) != 0) throw FolderError(errno, "list folder", path_);
  listed_ = true;
  std::vector<DirectoryEntry> entries;
  alignas(dirent64) char buffer[32768];
  for (;;) {
    ssize_t got = getdents64(fd_, buffer, sizeof buffer);
    if (got == 0) break;
    if (got < 0) throw FolderError(errno, "list folder", path_);
    for (ssize_t at = 0; at < got;) {
      auto* entry = reinterpret_cast<dirent64*>(buffer + at);
      at += entry->d_reclen;
      std::string_view name = entry->d_name;
      if (name == "." || name == "..") continue;
      entries.push_back({std::string(name), KindOf(entry->d_type)});
    }
  }
  return entries;
}

bool Directory::Searchable() const {
  if (searchable_ < 0) searchable_ = faccessat(fd_, ".", X_OK, AT_EACCESS) == 0 ? 1 : 0;
  return searchable_ == 1;
}

bool Directory::CanOpenFile(const DirectoryEntry& entry) const {
  EntryKind kind = entry.kind;
  if (kind == EntryKind::kFolder || kind == EntryKind::kOther) return false;
  if (Join(path_, entry.name).size() > kMaxPathLength) return false;
  if (kind == EntryKind::kFile) return Searchable() && !pseudo_;
  // A link, or a file system that does not tell kinds: reach it and look.
  int file = openat(fd_, entry.name.c_str(), O_PATH | O_CLOEXEC);
  if (file < 0) return false;
  struct stat info;
  bool regular = fstat(file, &info) == 0 && S_ISREG(info.st_mode);
  bool pseudo = regular && OnPseudoFileSystem(static_cast<std::uint64_t>(info.st_dev), file);
  close(file);
  return regular && !pseudo;
}

std::string Directory::WhyFileIsRefused(const DirectoryEntry& entry) const {
  if (entry.kind == EntryKind::kFolder || entry.kind == EntryKind::kOther) return "";
  const char* name = entry.name.c_str();
  auto unreachable = [](int errno_value) {
    return std::string("the file cannot be reached: ") + std::strerror(errno_value);
  };
  struct stat info;
  if (fstatat(fd_, name, &info, AT_SYMLINK_NOFOLLOW) != 0) return unreachable(errno);
  if (S_ISLNK(info.st_mode) && fstatat(fd_, name, &info, 0) != 0) {
    if (errno == ENOENT || errno == ELOOP) return "";  // a link that leads nowhere
    return unreachable(errno);
  }
  if (!S_ISREG(info.st_mode)) return "";
  if (Join(path_, entry.name).size() > kMaxPathLength) return kPathTooLongReason;
  int file = openat(fd_, name, O_PATH | O_CLOEXEC);
  if (file < 0) return unreachable(errno);
  close(file);
  return "";  // a file of a pseudo file system, or one that can be opened now
}

void SetBeforeFileAttributesHook(std::function<void(const std::string& path)> hook) {
  BeforeFileAttributes() = std::move(hook);
}

int Directory::FileAttributes(const DirectoryEntry& entry) const {
  if (BeforeFileAttributes()) BeforeFileAttributes()(Join(path_, entry.name));
  const char* name = entry.name.c_str();
  struct stat own;
  if (fstatat(fd_, name, &own, AT_SYMLINK_NOFOLLOW) != 0)
    throw ErrorFromErrno(errno, "read the attributes of", Join(path_, entry.name));
  EntryFacts facts;
  facts.symbolic_link = S_ISLNK(own.st_mode);
  facts.hidden_name = IsHiddenName(entry.name);
  if (facts.symbolic_link) {
    int target = openat(fd_, name, O_PATH | O_CLOEXEC);
    struct stat info;
    if (target >= 0 && fstat(target, &info) == 0) {
      facts.folder = S_ISDIR(info.st_mode);
      facts.regular_file = S_ISREG(info.st_mode);
      facts.pseudo_file_system =
          OnPseudoFileSystem(static_cast<std::uint64_t>(info.st_dev), target);
    }
    if (target >= 0) close(target);
  } else {
    facts.folder = S_ISDIR(own.st_mode);
    facts.regular_file = S_ISREG(own.st_mode);
    // A plain entry lies on its folder's file system unless something is mounted on it.
    facts.pseudo_file_system = static_cast<std::uint64_t>(own.st_dev) == identity_.device
                                   ? pseudo_
                                   : !CanOpenFile({entry.name, EntryKind::kUnknown});
  }
  if (!facts.folder) facts.writable = faccessat(fd_, name, W_OK, AT_EACCESS) == 0;
  return AttributeWord(facts);
}

std::optional<FolderFacts> Directory::SubFolder(const DirectoryEntry& entry) const {
  EntryKind kind = entry.kind;
  if (kind == EntryKind::kFile || kind == EntryKind::kOther) return std::nullopt;
  const char* name = entry.name.c_str();
  struct stat info;
  if (kind == EntryKind::kUnknown) {
    if (fstatat(fd_, name, &info, AT_SYMLINK_NOFOLLOW) != 0) {
      if (errno == ENOENT) return std::nullopt;  // gone since the listing
      throw FolderError(errno, "examine", Join(path_, entry.name));
    }
    kind = KindOfMode(info.st_mode);
    if (kind == EntryKind::kFile || kind == EntryKind::kOther) return std::nullopt;
  }
  if (fstatat(fd_, name, &info, 0) != 0) {
    // A link that leads nowhere, in a loop or out of reach is no folder.
    if (kind == EntryKind::kSymbolicLink || errno == ENOENT) return std::nullopt;
    throw FolderError(errno, "examine", Join(path_, entry.name));
  }
  if (!S_ISDIR(info.st_mode)) return std::nullopt;
  FolderFacts facts;
  facts.identity = {static_cast<std::uint64_t>(info.st_dev),
                    static_cast<std::uint64_t>(info.st_ino)};
  EntryFacts word;
  word.folder = true;
  word.symbolic_link = kind == EntryKind::kSymbolicLink;
  word.hidden_name = IsHiddenName(entry.name);
  if (facts.identity.device == identity_.device) {
    word.pseudo_file_system = pseudo_;
  } else {
    // A mount point or a link to another file system: ask that one.
    int target = openat(fd_, name, O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (target >= 0) {
      word.pseudo_file_system = IsPseudoFileSystemOf(target, facts.identity.device);
      close(target);
    }
  }
  facts.attributes = AttributeWord(word);
  return facts;
}

bool Directory::OnPseudoFileSystem(std::uint64_t device, int fd) const {
  if (device == identity_.device) return pseudo_;
  return IsPseudoFileSystemOf(fd, device);
}

std::optional<FolderIdentity> IdentityOfFolder(const std::string& path) {
  struct stat info;
  if (path.empty() || stat(path.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) return std::nullopt;
  return FolderIdentity{static_cast<std::uint64_t>(info.st_dev),
                        static_cast<std::uint64_t>(info.st_ino)};
}

std::string WhyNotAFolder(const std::string& path) {
  if (path.size() > kMaxPathLength) return kPathTooLongReason;
  struct stat info;
  if (path.empty()) return std::strerror(ENOENT);
  if (stat(path.c_str(), &info) != 0) return std::strerror(errno);
  if (!S_ISDIR(info.st_mode)) return std::strerror(ENOTDIR);
  return "";
}

int AttributesOfPath(const std::string& path) {
  if (path.empty()) throw FolderError(ENOENT, "read the attributes of", path);
  std::string trimmed = path;
  while (trimmed.size() > 1 && trimmed.back() == '/') trimmed.pop_back();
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
  bool reached = !facts.symbolic_link || stat(trimmed.c_str(), &target) == 0;
  if (reached) {
    facts.folder = S_ISDIR(target.st_mode);
    facts.regular_file = S_ISREG(target.st_mode);
    facts.pseudo_file_system =
        IsPseudoFileSystemAt(trimmed, static_cast<std::uint64_t>(target.st_dev));
  }
  if (!facts.folder) facts.writable = faccessat(AT_FDCWD, trimmed.c_str(), W_OK, AT_EACCESS) == 0;
  return AttributeWord(facts);
}

bool CanOpenAsFile(const std::string& path) {
  if (path.empty() || path.size() > kMaxPathLength) return false;
  int file = open(path.c_str(), O_PATH | O_CLOEXEC);
  if (file < 0) return false;
  struct stat info;
  bool regular = fstat(file, &info) == 0 && S_ISREG(info.st_mode);
  bool pseudo = regular && IsPseudoFileSystemOf(file, static_cast<std::uint64_t>(info.st_dev));
  close(file);
  return regular && !pseudo;
}

}  // namespace tailsweep
