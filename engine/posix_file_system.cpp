#include "engine/posix_file_system.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "engine/posix_metadata.h"
#include "engine/posix_pseudo_file_systems.h"
#include "engine/posix_sparse_copy.h"
#include "engine/temporary_names.h"

namespace tailsweep {

namespace {

constexpr int kOpenFlags = O_CLOEXEC | O_NOCTTY | O_NONBLOCK;

FileError Fail(int errno_value, const std::string& action, const std::string& path,
               FileStage stage) {
  return FileError(ErrorFromErrno(errno_value, action, path), stage);
}

FileInfo InfoOf(const struct stat& st) {
  FileInfo info;
  info.kind = S_ISREG(st.st_mode)   ? FileKind::kRegular
              : S_ISDIR(st.st_mode) ? FileKind::kFolder
                                    : FileKind::kOther;
  info.identity = {static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
  info.size = static_cast<std::uint64_t>(st.st_size);
  info.permissions = st.st_mode & 07777;
  info.owner = st.st_uid;
  info.group = st.st_gid;
  info.hard_links = static_cast<std::uint64_t>(st.st_nlink);
  info.change_time_ns =
      static_cast<std::int64_t>(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec;
  return info;
}

const char* KindName(mode_t mode) {
  if (S_ISDIR(mode)) return "a folder";
  if (S_ISFIFO(mode)) return "a pipe";
  if (S_ISSOCK(mode)) return "a socket";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
  return "not a regular file";
}

// Refuses anything but a regular file on a real file system, before opening.
void CheckRegularFile(const std::string& path, const struct stat& st, FileStage stage) {
  const char* verb = stage == FileStage::kRead ? "read" : "write";
  if (S_ISDIR(st.st_mode))
    throw FileError(stage == FileStage::kRead ? error_number::kFileNotFound
                                              : error_number::kPathFileAccessError,
                    std::string("Cannot ") + verb + " \"" + path + "\" as a file: it is a folder.",
                    stage);
  if (!S_ISREG(st.st_mode))
    throw FileError(error_number::kPathFileAccessError,
                    std::string("Cannot ") + verb + " \"" + path + "\": it is " +
                        KindName(st.st_mode) + ", not a regular file.",
                    stage);
  // Files of the kernel's pseudo file systems look regular but are no files.
  if (OnPseudoFileSystem(path, static_cast<std::uint64_t>(st.st_dev)))
    throw FileError(error_number::kPathFileAccessError,
                    std::string("Cannot ") + verb + " \"" + path +
                        "\": it belongs to a kernel pseudo file system, not a regular file.",
                    stage);
}

bool IsPermissionError(int e) { return e == EACCES || e == EPERM || e == EROFS || e == ETXTBSY; }

FileError MissingFolder(const std::string& path) {
  return FileError(
      error_number::kPathNotFound,
      "Cannot create \"" + path + "\": the folder \"" + FolderOfPath(path) + "\" does not exist.",
      FileStage::kWrite);
}

class PosixFile : public File {
 public:
  PosixFile(int fd, std::string path) : fd_(fd), path_(std::move(path)) {}
  ~PosixFile() override {
    if (fd_ >= 0) ::close(fd_);
    if (!temp_name_.empty()) ::unlink(temp_name_.c_str());
  }

  int fd() const { return fd_; }
  const std::string& path() const override { return path_; }

  // A result file not yet named: nameless (O_TMPFILE), or under a hidden
  // temporary name that is removed unless the file gets its final name.
  bool unnamed = false;
  const std::string& temp_name() const { return temp_name_; }
  void SetTempName(std::string name) { temp_name_ = std::move(name); }

  // The state seen when the file was opened, until this layer changes it.
  void KeepInfo(const struct stat& st) { info_ = InfoOf(st); }
  // Tells whether the user this program runs as owns the file (asked only
  // where it matters: a user id query per file is not free).
  void NoteOwner() {
    if (info_) info_->owned_by_runner = info_->owner == geteuid();
  }
  void Changed() { info_.reset(); }

  FileInfo Info() override {
    if (info_) return *info_;
    struct stat st;
    if (fstat(fd_, &st) != 0) throw Fail(errno, "query", path_, FileStage::kRead);
    return InfoOf(st);
  }

  std::uint64_t CurrentSize() override {
    struct stat st;
    if (fstat(fd_, &st) != 0) throw Fail(errno, "query", path_, FileStage::kRead);
    return static_cast<std::uint64_t>(st.st_size);
  }

  std::size_t ReadAt(std::uint64_t offset, char* buffer, std::size_t size) override {
    std::size_t done = 0;
    while (done < size) {
      ssize_t n = pread(fd_, buffer + done, size - done, static_cast<off_t>(offset + done));
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) throw Fail(errno, "read", path_, FileStage::kRead);
      if (n == 0) break;
      done += static_cast<std::size_t>(n);
    }
    return done;
  }

  void Write(std::string_view bytes) override {
    while (!bytes.empty()) {
      ssize_t n = ::write(fd_, bytes.data(), bytes.size());
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) throw Fail(errno, "write", path_, FileStage::kWrite);
      info_.reset();
      bytes.remove_prefix(static_cast<std::size_t>(n));
    }
  }

  void Truncate(std::uint64_t size) override {
    info_.reset();
    while (ftruncate(fd_, static_cast<off_t>(size)) != 0) {
      if (errno != EINTR) throw Fail(errno, "shorten", path_, FileStage::kWrite);
    }
  }

  Lease TakeWriteLease() override {
    // A lease break signals this process, with SIGIO by default, which would
    // end it; SIGURG is ignored unless someone handles it. The lease is held
    // for microseconds, so the break is never waited for.
    if (fcntl(fd_, F_SETSIG, SIGURG) != 0) return Lease::kUnavailable;
    if (fcntl(fd_, F_SETLEASE, F_WRLCK) == 0) {
      leased_ = true;
      return Lease::kHeld;
    }
    if (errno == EAGAIN || errno == EBUSY)
      throw FileError(error_number::kPermissionDenied,
                      "Cannot shorten \"" + path_ + "\": another program has it open.",
                      FileStage::kWrite);
    return Lease::kUnavailable;  // EACCES: not the owner; EINVAL: no leases here
  }

  bool CarryOverTo(File& replacement) override;

  void ReleaseLease() override {
    if (leased_) fcntl(fd_, F_SETLEASE, F_UNLCK);
    leased_ = false;
  }

  void Close() override {
    leased_ = false;  // closing ends the lease
    int fd = fd_;
    fd_ = -1;
    // After close() the descriptor is gone even when it fails (also on EINTR).
    if (fd >= 0 && ::close(fd) != 0 && errno != EINTR)
      throw Fail(errno, "close", path_, FileStage::kWrite);
  }

 private:
  int fd_;
  std::string path_;
  std::optional<FileInfo> info_;
  std::string temp_name_;
  bool leased_ = false;
};

PosixFile& Posix(File& file) {
  auto* posix = dynamic_cast<PosixFile*>(&file);
  if (!posix) throw std::logic_error("PosixFileSystem was handed a file it did not open.");
  return *posix;
}

bool PosixFile::CarryOverTo(File& replacement) {
  auto* to = dynamic_cast<PosixFile*>(&replacement);
  return to && CarryMetadata(fd_, to->fd());
}

// Opens a regular file checked by stat, and makes sure the open reached the
// same file (a path swapped in between is refused).
std::unique_ptr<File> OpenChecked(const std::string& path, int flags, const struct stat& before,
                                  FileStage stage) {
  int fd = ::open(path.c_str(), flags | kOpenFlags);
  if (fd < 0) return nullptr;
  auto file = std::make_unique<PosixFile>(fd, path);
  struct stat after;
  if (fstat(fd, &after) != 0) throw Fail(errno, "query", path, stage);
  if (!S_ISREG(after.st_mode) || after.st_dev != before.st_dev || after.st_ino != before.st_ino)
    throw FileError(error_number::kPathFileAccessError,
                    "Cannot open \"" + path + "\": it was replaced while being opened.", stage);
  file->KeepInfo(after);
  return file;
}

struct stat StatForOpening(const std::string& path, FileStage stage) {
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) throw Fail(errno, "open", path, stage);
  CheckRegularFile(path, st, stage);
  return st;
}

// A link at an output name is followed only when the user placed it (root's
// own for root): another user's link, in any folder, could send the result
// over any file the user may write.
FileError StrangersLink(const std::string& path) {
  return FileError(error_number::kPermissionDenied,
                   "Cannot write \"" + path + "\": it is a link that another user placed.",
                   FileStage::kWrite);
}

void RefuseStrangersLink(const std::string& path, const struct stat& link) {
  if (link.st_uid != geteuid()) throw StrangersLink(path);
}

// Naming a nameless file goes through /proc/self/fd, which a chroot or a
// container may lack.
bool ProcessFdLinksWork() {
  static const bool works = ::access("/proc/self/fd", X_OK) == 0;
  return works;
}

// Gives the nameless file `fd` the name `path`: straight from the descriptor
// where the kernel lets this user (root; everyone on newer kernels), else
// through /proc/self/fd.
int LinkUnnamed(int fd, const std::string& path) {
  if (linkat(fd, "", AT_FDCWD, path.c_str(), AT_EMPTY_PATH) == 0) return 0;
  if (errno != EPERM && errno != ENOENT && errno != EINVAL) return -1;
  std::string self = "/proc/self/fd/" + std::to_string(fd);
  return linkat(AT_FDCWD, self.c_str(), AT_FDCWD, path.c_str(), AT_SYMLINK_FOLLOW);
}

// A hidden name beside `output_path` that no one else is likely to use, with
// this process's id in it (see temporary_names.h).
std::string TempNameFor(const std::string& output_path) {
  static std::atomic<std::uint64_t> counter{0};
  std::uint64_t mix =
      static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()) ^
      (counter.fetch_add(1) << 20);
  std::string folder = FolderOfPath(output_path);
  std::string name = output_path.substr(output_path.find_last_of('/') + 1);
  return (folder == "/" ? "" : folder) + "/" +
         TemporaryNameFor(name, static_cast<std::uint64_t>(getpid()), mix % 1000000007);
}

FileError CreateFailure(int errno_value, const std::string& output_path) {
  if (errno_value == ENOTDIR)
    return FileError(error_number::kPathNotFound,
                     "Cannot create \"" + output_path + "\": \"" + FolderOfPath(output_path) +
                         "\" is not a folder.",
                     FileStage::kWrite);
  if (errno_value == ENOENT) return MissingFolder(output_path);
  return Fail(errno_value, "create", output_path, FileStage::kWrite);
}

FileError NameFailure(int errno_value, const std::string& output_path) {
  struct stat there;
  if (errno_value == EEXIST && lstat(output_path.c_str(), &there) == 0 && S_ISLNK(there.st_mode)) {
    if (there.st_uid != geteuid()) return StrangersLink(output_path);
    return FileError(error_number::kFileAlreadyExists,
                     "Cannot create \"" + output_path + "\": it is a link that leads nowhere.",
                     FileStage::kWrite);
  }
  if (errno_value == EEXIST)
    return FileError(error_number::kFileAlreadyExists,
                     "Cannot create \"" + output_path +
                         "\": a file or link of that name appeared while the result was written.",
                     FileStage::kWrite);
  return CreateFailure(errno_value, output_path);
}

// Renames without replacing anything at `to`; where the file system cannot
// promise that in one call, a hard link and an unlink do the same.
int RenameWithoutReplacing(const std::string& from, const std::string& to) {
  if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
  if (errno != EINVAL && errno != ENOSYS) return -1;
  if (::link(from.c_str(), to.c_str()) != 0) return -1;
  ::unlink(from.c_str());
  return 0;
}

}  // namespace

std::optional<FileInfo> PosixFileSystem::Stat(const std::string& path) {
  struct stat st;
  if (lstat(path.c_str(), &st) != 0) return std::nullopt;
  bool is_link = S_ISLNK(st.st_mode);
  bool by_another_user = is_link && st.st_uid != geteuid();
  uid_t link_owner = st.st_uid;
  if (is_link && ::stat(path.c_str(), &st) != 0) return std::nullopt;
  FileInfo info = InfoOf(st);
  info.is_link = is_link;
  info.link_by_another_user = by_another_user;
  info.link_owner = is_link ? link_owner : 0;
  info.owned_by_runner = st.st_uid == geteuid();
  return info;
}

std::unique_ptr<File> PosixFileSystem::OpenForReading(const std::string& path) {
  struct stat st = StatForOpening(path, FileStage::kRead);
  auto file = OpenChecked(path, O_RDONLY, st, FileStage::kRead);
  if (!file) throw Fail(errno, "open", path, FileStage::kRead);
  return file;
}

std::unique_ptr<File> PosixFileSystem::OpenForUpdate(const std::string& path) {
  struct stat st = StatForOpening(path, FileStage::kRead);
  auto file = OpenChecked(path, O_RDWR, st, FileStage::kRead);
  if (file) return file;
  int write_errno = errno;
  if (!IsPermissionError(write_errno)) throw Fail(write_errno, "open", path, FileStage::kRead);
  // Readable but not writable is a write failure; unreadable is a read failure.
  if (!OpenChecked(path, O_RDONLY, st, FileStage::kRead))
    throw Fail(errno, "open", path, FileStage::kRead);
  throw Fail(write_errno, "write", path, FileStage::kWrite);
}

std::unique_ptr<File> PosixFileSystem::OpenExistingForWriting(const std::string& path) {
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) throw Fail(errno, "write", path, FileStage::kWrite);
  CheckRegularFile(path, st, FileStage::kWrite);
  // No O_TRUNC and no O_CREAT: opening changes nothing, it only asks the
  // kernel whether this user may write this file. A link is followed only
  // once the shared-folder rule has let it through.
  auto file = OpenChecked(path, O_WRONLY | O_NOFOLLOW, st, FileStage::kWrite);
  if (!file && errno == ELOOP) {
    struct stat link;
    if (lstat(path.c_str(), &link) == 0 && S_ISLNK(link.st_mode)) RefuseStrangersLink(path, link);
    file = OpenChecked(path, O_WRONLY, st, FileStage::kWrite);
  }
  if (!file) throw Fail(errno, "write", path, FileStage::kWrite);
  static_cast<PosixFile&>(*file).NoteOwner();
  return file;
}

std::unique_ptr<File> PosixFileSystem::CreateResultFile(const std::string& output_path,
                                                        const FileInfo* like,
                                                        std::uint32_t permissions) {
  std::string folder = FolderOfPath(output_path);
  // The kernel takes the umask off; a replacement takes its bits from `like`.
  mode_t mode = like ? 0600 : static_cast<mode_t>(permissions & 0777);
  // A replacement is named through a hidden temporary name at the end.
  if (like) temporary_names_.Prepare(output_path);
  std::unique_ptr<PosixFile> file;
  // Root names a nameless file from its descriptor, without /proc.
  if (options_.unnamed_results && (geteuid() == 0 || ProcessFdLinksWork())) {
    int fd = ::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, mode);
    if (fd >= 0) {
      file = std::make_unique<PosixFile>(fd, output_path);
      file->unnamed = true;
    } else if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) {
      throw CreateFailure(errno, output_path);
    }
  }
  if (!file) {
    // No nameless files here: a hidden, exclusively created name beside the
    // output, removed again unless the result gets its final name.
    if (!like) temporary_names_.Prepare(output_path);
    for (int attempt = 0; attempt < 100 && !file; ++attempt) {
      std::string temp = TempNameFor(output_path);
      int fd = ::open(temp.c_str(), O_RDWR | O_CREAT | O_EXCL | kOpenFlags, mode);
      if (fd < 0 && errno == EEXIST) continue;
      if (fd < 0) throw CreateFailure(errno, output_path);
      file = std::make_unique<PosixFile>(fd, output_path);
      file->SetTempName(temp);
    }
    if (!file)
      throw FileError(
          error_number::kPathFileAccessError,
          "Cannot create \"" + output_path + "\": every temporary name tried was taken.",
          FileStage::kWrite);
  }
  // The replaced file's bits; File::CarryOverTo gives it the rest.
  if (like && fchmod(file->fd(), like->permissions & 0777) != 0)
    throw Fail(errno, "create", output_path, FileStage::kWrite);
  return file;
}

void PosixFileSystem::NameResultFile(File& result, NameMode mode) {
  PosixFile& file = Posix(result);
  const std::string& path = file.path();
  if (file.unnamed) {
    if (mode == NameMode::kNew) {
      if (LinkUnnamed(file.fd(), path) != 0) throw NameFailure(errno, path);
    } else {
      // The complete file gets a temporary name only for the instant of the
      // rename over the output.
      std::string temp;
      for (int attempt = 0; attempt < 100 && temp.empty(); ++attempt) {
        std::string candidate = TempNameFor(path);
        if (LinkUnnamed(file.fd(), candidate) == 0)
          temp = candidate;
        else if (errno != EEXIST)
          throw NameFailure(errno, path);
      }
      if (temp.empty()) throw NameFailure(EEXIST, path);
      file.SetTempName(temp);
      file.unnamed = false;
    }
  }
  if (!file.unnamed) {
    const std::string& temp = file.temp_name();
    int done = mode == NameMode::kNew ? RenameWithoutReplacing(temp, path)
                                      : ::rename(temp.c_str(), path.c_str());
    if (done != 0) throw NameFailure(errno, path);
    file.SetTempName("");
  }
  file.unnamed = false;
  file.Changed();
}

bool PosixFileSystem::CreateFolder(const std::string& path, std::uint32_t permissions) {
  if (::mkdir(path.c_str(), static_cast<mode_t>(permissions & 07777)) == 0) return true;
  if (errno == EEXIST) return false;
  if (errno == ENOENT || errno == ENOTDIR) throw MissingFolder(path);
  throw Fail(errno, "create", path, FileStage::kWrite);
}

void PosixFileSystem::CopyRange(File& from, std::uint64_t offset, std::uint64_t length, File& to) {
  PosixFile& in = Posix(from);
  PosixFile& out = Posix(to);
  out.Changed();
  // A sparse source's holes stay holes: each stretch of data (which has none)
  // is copied by this same function.
  auto copy_data = [&](std::uint64_t at, std::uint64_t size) { CopyRange(from, at, size, to); };
  if (CopyKeepingHoles({in.fd(), in.path()}, offset, length, {out.fd(), out.path()}, copy_data))
    return;
  loff_t in_offset = static_cast<loff_t>(offset);
  std::uint64_t left = length;
  while (left > 0) {
    std::size_t chunk = static_cast<std::size_t>(std::min<std::uint64_t>(left, 1u << 30));
    if (!options_.kernel_copy) break;
    ssize_t n = copy_file_range(in.fd(), &in_offset, out.fd(), nullptr, chunk, 0);
    if (n > 0) {
      left -= static_cast<std::uint64_t>(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == ENOSPC || errno == EDQUOT || errno == EFBIG))
      throw Fail(errno, "write", out.path(), FileStage::kWrite);
    // Any other outcome (no kernel copy here, or a failure of unknown side):
    // go on with plain reads and writes, which tell the sides apart.
    break;
  }
  CopyByReading(in, static_cast<std::uint64_t>(in_offset), left, out);
}

}  // namespace tailsweep
