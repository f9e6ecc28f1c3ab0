/*
 * Wraps an open descriptor as the engine's File and holds the checks that the POSIX layer's
 * opening calls share. A file opened through OpenCheckedAt is first compared with a stat taken
 * before opening (regular kind, device, inode). That stat is then kept as info_, which Info
 * returns until Write, WriteAt, Truncate or Changed clears it; after that Info asks fstat. Reads
 * and writes loop over short counts and EINTR. A write lease from TakeWriteLease lasts until
 * ReleaseLease or Close, and the destructor closes the descriptor and unlinks a temporary name
 * still set in the result's folder.
 */
#include "engine/posix/posix_file.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>

#include "engine/posix/posix_metadata.h"
#include "engine/posix/posix_pseudo_file_systems.h"
#include "engine/posix/posix_this_process.h"

namespace tailsweep {

namespace {

// Words for CheckRegularFile's message about a mode that is not regular; any kind not listed gets
// a general phrase.
const char* KindName(mode_t mode) {
  if (S_ISDIR(mode)) return "a folder";
  if (S_ISFIFO(mode)) return "a pipe";
  if (S_ISSOCK(mode)) return "a socket";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
  return "not a regular file";
}

}  // namespace

// A handle built with a negative descriptor owns nothing, so only a non-negative one is closed.
FolderHandle::~FolderHandle() {
  if (fd >= 0) ::close(fd);
}

// Keeps the stage next to the errno message, so the same errno can be told apart as a read or a
// write failure.
FileError Fail(int errno_value, const std::string& action, const std::string& path,
               FileStage stage) {
  return FileError(ErrorFromErrno(errno_value, action, path), stage);
}

// Only the permission bits of st_mode are kept (07777: setuid, setgid, sticky and rwx), and the
// kind is folded into three cases.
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
  // Seconds times 10^9 plus nanoseconds: a change time of 3 s and 250 ns gives 3000000250.
  info.change_time_ns =
      static_cast<std::int64_t>(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec;
  return info;
}

void CheckRegularFile(const std::string& path, const struct stat& st, FileStage stage) {
  const char* verb = stage == FileStage::kRead ? "read" : "write";
  // A folder counts as not found when it is to be read, but as not a regular file when it is to be
  // written.
  if (S_ISDIR(st.st_mode))
    throw FileError(stage == FileStage::kRead ? ErrorKind::kNotFound : ErrorKind::kNotRegularFile,
                    std::string("Cannot ") + verb + " \"" + path + "\" as a file: it is a folder.",
                    stage);
  if (!S_ISREG(st.st_mode))
    throw FileError(ErrorKind::kNotRegularFile,
                    std::string("Cannot ") + verb + " \"" + path + "\": it is " +
                        KindName(st.st_mode) + ", not a regular file.",
                    stage);
  // Files of the kernel's pseudo file systems look regular but are no files.
  if (OnPseudoFileSystem(path, static_cast<std::uint64_t>(st.st_dev)))
    throw FileError(ErrorKind::kNotRegularFile,
                    std::string("Cannot ") + verb + " \"" + path +
                        "\": it belongs to a kernel pseudo file system, not a regular file.",
                    stage);
}

// A temporary name still set here is unlinked through the folder's descriptor, so it is removed
// from the folder it was created in, whatever that folder's path has become.
PosixFile::~PosixFile() {
  if (fd_ >= 0) ::close(fd_);
  if (!temp_name_.empty() && folder) ::unlinkat(folder->fd, temp_name_.c_str(), 0);
}

void PosixFile::KeepInfo(const struct stat& st) { info_ = InfoOf(st); }

// Does nothing once a change has cleared the cached stat, so it must run right after opening.
void PosixFile::NoteOwner() {
  if (info_) info_->owned_by_runner = info_->owner == ThisUser();
}

// The stat from opening while nothing has changed the file through this object; otherwise a fresh
// fstat, whose ownership NoteOwner never filled in.
FileInfo PosixFile::Info() {
  if (info_) return *info_;
  struct stat st;
  if (fstat(fd_, &st) != 0) throw Fail(errno, "query", path_, FileStage::kRead);
  return InfoOf(st);
}

// Always asks fstat and never the cache, so growth by another program since opening is seen.
std::uint64_t PosixFile::CurrentSize() {
  struct stat st;
  if (fstat(fd_, &st) != 0) throw Fail(errno, "query", path_, FileStage::kRead);
  return static_cast<std::uint64_t>(st.st_size);
}

// Reads until `size` bytes are in or the end of the file is reached: asking 100 bytes at offset
// 950 of a 1000-byte file returns 50.
std::size_t PosixFile::ReadAt(std::uint64_t offset, char* buffer, std::size_t size) {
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

// Writes at the descriptor's current position and goes on after short writes; every write that
// lands clears the cached stat, since size and times have moved.
void PosixFile::Write(std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t n = ::write(fd_, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) throw Fail(errno, "write", path_, FileStage::kWrite);
    info_.reset();
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
}

// Like Write, but at an explicit offset that advances by each short count; the descriptor's
// position is left alone.
void PosixFile::WriteAt(std::uint64_t offset, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t n = ::pwrite(fd_, bytes.data(), bytes.size(), static_cast<off_t>(offset));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) throw Fail(errno, "write", path_, FileStage::kWrite);
    info_.reset();
    offset += static_cast<std::uint64_t>(n);
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
}

// fdatasync flushes the data and the metadata needed to read it back, such as the size; it is
// retried only when interrupted.
void PosixFile::SyncData() {
  while (::fdatasync(fd_) != 0)
    if (errno != EINTR) throw Fail(errno, "write", path_, FileStage::kWrite);
}

// The cache is cleared before the call, so even after a failed shortening Info asks fstat.
void PosixFile::Truncate(std::uint64_t size) {
  info_.reset();
  while (ftruncate(fd_, static_cast<off_t>(size)) != 0) {
    if (errno != EINTR) throw Fail(errno, "shorten", path_, FileStage::kWrite);
  }
}

namespace {

// A lease break signals this process, with SIGIO by default, which would end
// it. Where nobody handles SIGIO it is ignored once for the process, which
// spares a call per file; otherwise each lease asks for SIGURG, which is
// ignored unless someone handles it. The lease is held for microseconds, so
// the break is never waited for.
bool LeaseBreaksIgnored() {
  // Runs once per process, as a function-local static. An already ignored SIGIO without SA_SIGINFO
  // gives true; any handler or SA_SIGINFO gives false, and leases then ask for SIGURG; only the
  // default action is replaced by SIG_IGN.
  static const bool ignored = [] {
    struct sigaction current {};
    if (sigaction(SIGIO, nullptr, &current) != 0 || (current.sa_flags & SA_SIGINFO) ||
        current.sa_handler != SIG_DFL)
      return current.sa_handler == SIG_IGN && !(current.sa_flags & SA_SIGINFO);
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    return sigaction(SIGIO, &ignore, nullptr) == 0;
  }();
  return ignored;
}

}  // namespace

File::Lease PosixFile::TakeWriteLease() {
  // The signal must be redirected before the lease is taken; if F_SETSIG fails, no lease is taken
  // at all.
  if (!LeaseBreaksIgnored() && fcntl(fd_, F_SETSIG, SIGURG) != 0) return Lease::kUnavailable;
  if (fcntl(fd_, F_SETLEASE, F_WRLCK) == 0) {
    leased_ = true;
    return Lease::kHeld;
  }
  // A write lease is refused this way while any other descriptor has the file open, which is
  // reported as another program holding it rather than as leases being unavailable.
  if (errno == EAGAIN || errno == EBUSY)
    throw FileError(ErrorKind::kPermissionDenied,
                    "Cannot shorten \"" + path_ + "\": another program has it open.",
                    FileStage::kWrite);
  return Lease::kUnavailable;  // EACCES: not the owner; EINVAL: no leases here
}

// Unlocks only a lease this object took; the result of F_UNLCK is not checked.
void PosixFile::ReleaseLease() {
  if (leased_) fcntl(fd_, F_SETLEASE, F_UNLCK);
  leased_ = false;
}

// Only another PosixFile can receive the metadata; any other File gives false without a call.
bool PosixFile::CarryOverTo(File& replacement) {
  auto* to = dynamic_cast<PosixFile*>(&replacement);
  // What this file was opened as, unless this layer has written it since.
  return to && CarryMetadata(fd_, to->fd(), info_ ? &*info_ : nullptr);
}

// fd_ becomes -1 before close, so after a throwing Close the destructor does not close the
// descriptor a second time.
void PosixFile::Close() {
  leased_ = false;  // closing ends the lease
  int fd = fd_;
  fd_ = -1;
  // After close() the descriptor is gone even when it fails (also on EINTR).
  if (fd >= 0 && ::close(fd) != 0 && errno != EINTR)
    throw Fail(errno, "close", path_, FileStage::kWrite);
}

// Downcast for the POSIX file system's calls; a File from any other implementation is a
// programming error, thrown as logic_error.
PosixFile& Posix(File& file) {
  auto* posix = dynamic_cast<PosixFile*>(&file);
  if (!posix) throw std::logic_error("PosixFileSystem was handed a file it did not open.");
  return *posix;
}

// The new PosixFile owns the descriptor at once, so each throw below closes it. A path swapped
// between the stat and the open shows as another device or inode and is refused.
std::unique_ptr<PosixFile> OpenCheckedAt(int at, const std::string& name, const std::string& path,
                                         int flags, const struct stat& before, FileStage stage) {
  int fd = ::openat(at, name.c_str(), flags | kPosixOpenFlags);
  if (fd < 0) return nullptr;
  auto file = std::make_unique<PosixFile>(fd, path);
  struct stat after;
  if (fstat(fd, &after) != 0) throw Fail(errno, "query", path, stage);
  if (!S_ISREG(after.st_mode) || after.st_dev != before.st_dev || after.st_ino != before.st_ino)
    throw FileError(ErrorKind::kOther,
                    "Cannot open \"" + path + "\": it was replaced while being opened.", stage);
  file->KeepInfo(after);
  return file;
}

// The first fstatat records whether the name is a link and who owns it; the second follows it, so
// the info describes the target while the link fields describe the name. A dangling link gives
// none.
std::optional<FileInfo> StatAt(int at, const std::string& name) {
  struct stat st;
  if (fstatat(at, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return std::nullopt;
  bool is_link = S_ISLNK(st.st_mode);
  uid_t link_owner = st.st_uid;
  if (is_link && fstatat(at, name.c_str(), &st, 0) != 0) return std::nullopt;
  FileInfo info = InfoOf(st);
  info.is_link = is_link;
  info.link_by_another_user = is_link && link_owner != ThisUser();
  info.link_owner = is_link ? link_owner : 0;
  return info;
}

FileError StrangersLink(const std::string& path) {
  return FileError(ErrorKind::kPermissionDenied,
                   "Cannot write \"" + path + "\": it is a link that another user placed.",
                   FileStage::kWrite);
}

// The first stat follows links so that the target is checked as regular; the O_NOFOLLOW open fails
// with ELOOP only when the name itself is a link, and only then is the link's owner looked at.
std::unique_ptr<File> OpenExistingForWritingAt(int at, const std::string& name,
                                               const std::string& path) {
  struct stat st;
  if (fstatat(at, name.c_str(), &st, 0) != 0) throw Fail(errno, "write", path, FileStage::kWrite);
  CheckRegularFile(path, st, FileStage::kWrite);
  // No O_TRUNC and no O_CREAT: opening changes nothing, it only asks the
  // kernel whether this user may write this file. A link is followed only
  // when the user placed it (root's own for root): another user's link, in
  // any folder, could send the result over any file the user may write.
  auto file = OpenCheckedAt(at, name, path, O_WRONLY | O_NOFOLLOW, st, FileStage::kWrite);
  if (!file && errno == ELOOP) {
    struct stat link;
    if (fstatat(at, name.c_str(), &link, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(link.st_mode) &&
        link.st_uid != ThisUser())
      throw StrangersLink(path);
    // The retry through the link still compares the open with the target's stat taken first.
    file = OpenCheckedAt(at, name, path, O_WRONLY, st, FileStage::kWrite);
  }
  if (!file) throw Fail(errno, "write", path, FileStage::kWrite);
  // Relies on the cached stat from OpenCheckedAt, which nothing has cleared yet.
  file->NoteOwner();
  return file;
}

}  // namespace tailsweep
