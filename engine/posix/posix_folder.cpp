// The folder half of PosixFileSystem: one open folder, listed with getdents64
// and asked about entry by entry relative to its descriptor.
#include "engine/posix/posix_folder.h"

#include <dirent.h>
#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>

#include "engine/posix/posix_descriptor_path.h"
#include "engine/posix/posix_file.h"
#include "engine/posix/posix_file_system.h"
#include "engine/posix/posix_pseudo_file_systems.h"
#include "engine/posix/posix_this_process.h"

namespace tailsweep {

namespace posix_folder {

PlatformError FolderError(int errno_value, const std::string& action, const std::string& path) {
  PlatformError error = ErrorFromErrno(errno_value, action, path);
  if (errno_value != ENOENT && errno_value != ENOTDIR) return error;
  return PlatformError(ErrorKind::kPathNotFound, error.description(), error.cause(), path);
}

}  // namespace posix_folder

namespace {

using posix_folder::FolderError;

std::string Join(const std::string& folder, const std::string& name) {
  if (!folder.empty() && folder.back() == '/') return folder + name;
  return folder + "/" + name;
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

std::uint64_t DeviceOf(const struct stat& info) { return static_cast<std::uint64_t>(info.st_dev); }

// The longest run of names opened in one call: the system takes no longer
// path, so a deeper folder is reached in steps.
constexpr std::size_t kMaxStep = 3072;

// openat2 where the kernel has it (since Linux 5.6): -1 with ENOSYS otherwise.
int OpenBeneath(int at, const std::string& relative) {
  static std::atomic<bool> missing{false};
  if (!missing.load(std::memory_order_relaxed)) {
    struct open_how how {};
    how.flags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;
    how.resolve = RESOLVE_BENEATH | RESOLVE_NO_SYMLINKS | RESOLVE_NO_MAGICLINKS;
    for (int tries = 0; tries < 3; ++tries) {
      long fd = syscall(SYS_openat2, at, relative.c_str(), &how, sizeof how);
      if (fd >= 0) return static_cast<int>(fd);
      if (errno == EAGAIN) continue;  // a rename meanwhile: ask again
      if (errno != ENOSYS && errno != EPERM) return -1;
      break;
    }
    // Without openat2 (or refused by a seccomp filter), one name at a time.
    if (errno == ENOSYS || errno == EPERM) missing = true;
  }
  int fd = at;
  std::size_t start = 0;
  while (start <= relative.size()) {
    std::size_t end = relative.find('/', start);
    if (end == std::string::npos) end = relative.size();
    int next = openat(fd, relative.substr(start, end - start).c_str(),
                      O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    int saved = errno;
    if (fd != at) close(fd);
    errno = saved;
    if (next < 0) return -1;
    fd = next;
    start = end + 1;
  }
  return fd;
}

// Opens the folder `relative` below `at` without following links, in steps
// of at most kMaxStep bytes; the last name followed when it is a link and
// `follow_last_link`. -1 with errno set on failure.
int OpenFolderBelow(int at, const std::string& relative, bool follow_last_link) {
  std::string walked = relative;
  std::string last;
  if (follow_last_link) {
    std::size_t slash = walked.rfind('/');
    last = slash == std::string::npos ? walked : walked.substr(slash + 1);
    walked = slash == std::string::npos ? "" : walked.substr(0, slash);
  }
  int fd = at;
  std::size_t start = 0;
  while (start < walked.size()) {
    std::size_t end = walked.size();
    if (end - start > kMaxStep) {
      end = walked.rfind('/', start + kMaxStep);
      if (end == std::string::npos || end <= start) end = walked.find('/', start + 1);
      if (end == std::string::npos) end = walked.size();
    }
    int next = OpenBeneath(fd, walked.substr(start, end - start));
    int saved = errno;
    if (fd != at) close(fd);
    errno = saved;
    if (next < 0) return -1;
    fd = next;
    start = end + 1;
  }
  if (!follow_last_link) return fd == at ? fcntl(at, F_DUPFD_CLOEXEC, 0) : fd;
  int next = openat(fd, last.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  int saved = errno;
  if (fd != at) close(fd);
  errno = saved;
  return next;
}

class PosixFolder : public Folder {
 public:
  // Opens the folder (following links). Throws PlatformError.
  explicit PosixFolder(const std::string& path) : path_(path) {
    fd_ = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd_ < 0) throw FolderError(errno, "open folder", path);
    Examine();
  }
  // Takes over `fd`, a folder opened below another: its entries are opened
  // relative to it, so no limit on the path's length applies.
  PosixFolder(int fd, std::string path) : path_(std::move(path)), fd_(fd), below_(true) {
    Examine();
  }
  ~PosixFolder() override { close(fd_); }
  PosixFolder(const PosixFolder&) = delete;
  PosixFolder& operator=(const PosixFolder&) = delete;

  const std::string& path() const override { return path_; }
  FolderIdentity Identity() const override { return identity_; }
  std::vector<DirectoryEntry> Entries() override;
  bool CanOpenFile(const DirectoryEntry& entry) override;
  std::string WhyFileIsRefused(const DirectoryEntry& entry) override;
  int FileAttributes(const DirectoryEntry& entry) override;
  std::optional<FolderFacts> SubFolder(const DirectoryEntry& entry) override;
  std::unique_ptr<Folder> OpenBelow(const std::string& relative, bool follow_last_link) override;
  std::unique_ptr<File> OpenFile(const std::string& name, bool for_update,
                                 bool follow_link) override;
  std::optional<LinkFacts> Link(const DirectoryEntry& entry) override;

 private:
  void Examine() {
    struct stat info;
    if (fstat(fd_, &info) != 0) {
      int saved = errno;
      close(fd_);
      throw FolderError(saved, "examine folder", path_);
    }
    identity_ = {DeviceOf(info), static_cast<std::uint64_t>(info.st_ino)};
    pseudo_ = OnPseudoFileSystem(fd_, identity_.device);
  }
  // Whether the path of `name` here is too long to be opened by path, as
  // the window's entries are.
  bool TooLong(const std::string& name) const {
    return !below_ && Join(path_, name).size() > kMaxPathLength;
  }
  // An entry on the folder's own device shares its answer.
  bool OnPseudoFileSystemAt(std::uint64_t device, int fd) const {
    return device == identity_.device ? pseudo_ : OnPseudoFileSystem(fd, device);
  }
  bool Searchable() {
    if (searchable_ < 0) searchable_ = faccessat(fd_, ".", X_OK, AT_EACCESS) == 0 ? 1 : 0;
    return searchable_ == 1;
  }

  std::string path_;
  int fd_ = -1;
  FolderIdentity identity_;
  bool pseudo_ = false;
  int searchable_ = -1;  // unknown until first asked
  bool listed_ = false;
  bool below_ = false;
};

std::vector<DirectoryEntry> PosixFolder::Entries() {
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

bool PosixFolder::CanOpenFile(const DirectoryEntry& entry) {
  EntryKind kind = entry.kind;
  if (kind == EntryKind::kFolder || kind == EntryKind::kOther) return false;
  if (TooLong(entry.name)) return false;
  // An entry listed as a regular file in a searchable folder of a real file
  // system needs no further question.
  if (kind == EntryKind::kFile) return Searchable() && !pseudo_;
  // A link, or a file system that does not tell kinds: reach it and look.
  // O_PATH opens nothing for reading or writing.
  int file = openat(fd_, entry.name.c_str(), O_PATH | O_CLOEXEC);
  if (file < 0) return false;
  struct stat info;
  bool regular = fstat(file, &info) == 0 && S_ISREG(info.st_mode);
  bool pseudo = regular && OnPseudoFileSystemAt(DeviceOf(info), file);
  close(file);
  return regular && !pseudo;
}

std::string PosixFolder::WhyFileIsRefused(const DirectoryEntry& entry) {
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
  if (TooLong(entry.name)) return kPathTooLongReason;
  int file = openat(fd_, name, O_PATH | O_CLOEXEC);
  if (file < 0) return unreachable(errno);
  close(file);
  return "";  // a file of a pseudo file system, or one that can be opened now
}

int PosixFolder::FileAttributes(const DirectoryEntry& entry) {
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
      facts.pseudo_file_system = OnPseudoFileSystemAt(DeviceOf(info), target);
    }
    if (target >= 0) close(target);
  } else {
    facts.folder = S_ISDIR(own.st_mode);
    facts.regular_file = S_ISREG(own.st_mode);
    // A plain entry lies on its folder's file system unless something is mounted on it.
    facts.pseudo_file_system = DeviceOf(own) == identity_.device
                                   ? pseudo_
                                   : !CanOpenFile({entry.name, EntryKind::kUnknown});
  }
  if (!facts.folder) facts.writable = faccessat(fd_, name, W_OK, AT_EACCESS) == 0;
  return AttributeWord(facts);
}

std::optional<FolderFacts> PosixFolder::SubFolder(const DirectoryEntry& entry) {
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
  facts.identity = {DeviceOf(info), static_cast<std::uint64_t>(info.st_ino)};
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
      word.pseudo_file_system = OnPseudoFileSystem(target, facts.identity.device);
      close(target);
    }
  }
  facts.attributes = AttributeWord(word);
  return facts;
}

std::unique_ptr<Folder> PosixFolder::OpenBelow(const std::string& relative, bool follow_last_link) {
  std::string path = Join(path_, relative);
  int fd = OpenFolderBelow(fd_, relative, follow_last_link);
  if (fd < 0) {
    // A link where none is followed is no folder that can be reached here.
    int error = errno == ELOOP || errno == EXDEV ? ENOENT : errno;
    throw FolderError(error, "open folder", path);
  }
  return std::make_unique<PosixFolder>(fd, std::move(path));
}

std::unique_ptr<File> PosixFolder::OpenFile(const std::string& name, bool for_update,
                                            bool follow_link) {
  const std::string path = Join(path_, name);
  const int no_follow = follow_link ? 0 : O_NOFOLLOW;
  int fd =
      openat(fd_, name.c_str(), (for_update ? O_RDWR : O_RDONLY) | no_follow | kPosixOpenFlags);
  if (fd < 0 && errno == ELOOP && !follow_link)
    throw FileError(ErrorKind::kNotRegularFile,
                    "Cannot read \"" + path + "\": it is a symbolic link, which is not followed.",
                    FileStage::kRead);
  if (fd < 0 && for_update &&
      (errno == EACCES || errno == EPERM || errno == EROFS || errno == ETXTBSY)) {
    // Readable but not writable is a write failure; unreadable is a read failure.
    int write_errno = errno;
    int readable = openat(fd_, name.c_str(), O_RDONLY | no_follow | kPosixOpenFlags);
    if (readable < 0) throw Fail(errno, "open", path, FileStage::kRead);
    close(readable);
    throw Fail(write_errno, "write", path, FileStage::kWrite);
  }
  if (fd < 0) throw Fail(errno, "open", path, FileStage::kRead);
  auto file = std::make_unique<PosixFile>(fd, path);
  struct stat info;
  if (fstat(fd, &info) != 0) throw Fail(errno, "query", path, FileStage::kRead);
  // Only what was opened is asked about: the file itself, not its name again.
  if (S_ISREG(info.st_mode) && OnPseudoFileSystemAt(DeviceOf(info), fd))
    throw FileError(ErrorKind::kNotRegularFile,
                    "Cannot read \"" + path +
                        "\": it belongs to a kernel pseudo file system, not a regular file.",
                    FileStage::kRead);
  if (!S_ISREG(info.st_mode)) CheckRegularFile(path, info, FileStage::kRead);
  file->KeepInfo(info);
  return file;
}

std::optional<Folder::LinkFacts> PosixFolder::Link(const DirectoryEntry& entry) {
  struct stat own;
  if (fstatat(fd_, entry.name.c_str(), &own, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISLNK(own.st_mode))
    return std::nullopt;
  LinkFacts facts;
  facts.placed_by_another_user = own.st_uid != ThisUser() && own.st_uid != 0;
  int target = openat(fd_, entry.name.c_str(), O_PATH | O_CLOEXEC);
  if (target >= 0) {
    facts.target = PathOfDescriptor(target);
    close(target);
  }
  return facts;
}

}  // namespace

std::unique_ptr<Folder> PosixFileSystem::OpenFolder(const std::string& path) {
  return std::make_unique<PosixFolder>(path);
}

}  // namespace tailsweep
