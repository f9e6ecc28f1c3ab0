/*
 * Implements the path-based FileSystem calls over POSIX. Each open stats the path, refuses
 * anything but a regular file on a real file system, and then uses OpenCheckedAt to make sure the
 * same file was reached. The AfterStat calls build that comparison from an earlier Stat's kind,
 * device and inode instead of asking again. Result files and output folders go through
 * PosixOutputFolder with the shared temporary-name table. CopyRange first keeps holes, then tries
 * the kernel copy, then falls back to reading and writing.
 */
#include "engine/posix/posix_file_system.h"

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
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

#include "engine/port/path_rules.h"
#include "engine/posix/posix_file.h"
#include "engine/posix/posix_output_folder.h"
#include "engine/posix/posix_sparse_copy.h"

namespace tailsweep {

namespace {

// Errors meaning the file is there but may not be written: a read-only file system and a busy
// executable count along with plain permission errors.
bool IsPermissionError(int e) { return e == EACCES || e == EPERM || e == EROFS || e == ETXTBSY; }

// stat follows links, so a link to a regular file passes and is opened through the link.
struct stat StatForOpening(const std::string& path, FileStage stage) {
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) throw Fail(errno, "open", path, stage);
  CheckRegularFile(path, st, stage);
  return st;
}

std::unique_ptr<PosixFile> OpenChecked(const std::string& path, int flags,
                                       const struct stat& before, FileStage stage) {
  return OpenCheckedAt(AT_FDCWD, path, path, flags, before, stage);
}

// What opening checks of a regular file that Stat told of: its kind and
// where it lives. None for anything else, which is asked about again.
std::optional<struct stat> StatOfRegularFile(const std::string& path, const FileInfo& info) {
  // Without a known device and inode there is nothing to compare the open with, so the caller
  // stats afresh.
  if (info.kind != FileKind::kRegular || !info.identity.known) return std::nullopt;
  struct stat st {};
  // Only the fields that CheckRegularFile and OpenCheckedAt read are filled in; CheckRegularFile
  // may still throw for a pseudo file system.
  st.st_mode = S_IFREG;
  st.st_dev = static_cast<dev_t>(info.identity.device);
  st.st_ino = static_cast<ino_t>(info.identity.inode);
  CheckRegularFile(path, st, FileStage::kRead);
  return st;
}

std::unique_ptr<File> OpenForReadingAsStated(const std::string& path, const struct stat& st) {
  auto file = OpenChecked(path, O_RDONLY, st, FileStage::kRead);
  if (!file) throw Fail(errno, "open", path, FileStage::kRead);
  return file;
}

// A permission error on the read-write open leads to a read-only try: mode 0444 gives a write
// failure with the first errno, while mode 0000 gives a read failure.
std::unique_ptr<File> OpenForUpdateAsStated(const std::string& path, const struct stat& st) {
  auto file = OpenChecked(path, O_RDWR, st, FileStage::kRead);
  if (file) return file;
  int write_errno = errno;
  if (!IsPermissionError(write_errno)) throw Fail(write_errno, "open", path, FileStage::kRead);
  // Readable but not writable is a write failure; unreadable is a read failure.
  if (!OpenChecked(path, O_RDONLY, st, FileStage::kRead))
    throw Fail(errno, "open", path, FileStage::kRead);
  throw Fail(write_errno, "write", path, FileStage::kWrite);
}

}  // namespace

std::optional<FileInfo> PosixFileSystem::Stat(const std::string& path) {
  return StatAt(AT_FDCWD, path);
}

std::unique_ptr<File> PosixFileSystem::OpenForReading(const std::string& path) {
  return OpenForReadingAsStated(path, StatForOpening(path, FileStage::kRead));
}

std::unique_ptr<File> PosixFileSystem::OpenForUpdate(const std::string& path) {
  return OpenForUpdateAsStated(path, StatForOpening(path, FileStage::kRead));
}

// Opening compares the open file with the Stat, as the plain calls compare
// it with their own: one query fewer a file.
std::unique_ptr<File> PosixFileSystem::OpenForReadingAfterStat(const std::string& path,
                                                               const FileInfo& stat) {
  // Info that is not a regular file with a known identity falls back to the plain call, which
  // stats again.
  std::optional<struct stat> st = StatOfRegularFile(path, stat);
  return st ? OpenForReadingAsStated(path, *st) : OpenForReading(path);
}

std::unique_ptr<File> PosixFileSystem::OpenForUpdateAfterStat(const std::string& path,
                                                              const FileInfo& stat) {
  std::optional<struct stat> st = StatOfRegularFile(path, stat);
  return st ? OpenForUpdateAsStated(path, *st) : OpenForUpdate(path);
}

std::unique_ptr<File> PosixFileSystem::OpenExistingForWriting(const std::string& path) {
  return OpenExistingForWritingAt(AT_FDCWD, path, path);
}

std::unique_ptr<OutputFolder> PosixFileSystem::OpenOutputFolder(const std::string& path) {
  // An empty path means the current folder, while messages keep the path as given.
  auto folder = PosixOutputFolder::Open(AT_FDCWD, path.empty() ? "." : path, path, true, options_,
                                        temporary_names_);
  if (folder) return folder;
  if (errno == ENOENT || errno == ENOTDIR) throw NoOutputFolderAt(path, errno == ENOTDIR);
  throw Fail(errno, "write into", path, FileStage::kWrite);
}

std::unique_ptr<File> PosixFileSystem::CreateResultFile(const std::string& output_path,
                                                        const FileInfo* like,
                                                        std::uint32_t permissions) {
  // The result's folder is opened on each call and the file is created there under its last name
  // only, so the folder's descriptor decides where it lands.
  std::string folder_path = FolderOfPath(output_path);
  auto folder =
      PosixOutputFolder::Open(AT_FDCWD, folder_path, folder_path, true, options_, temporary_names_);
  if (!folder) throw CreateFailure(errno, output_path);
  std::unique_ptr<File> file =
      folder->CreateResultFile(FileNameOfPath(output_path, '/'), like, permissions);
  return file;
}

void PosixFileSystem::NameResultFile(File& result, NameMode mode) {
  NameResultInItsFolder(Posix(result), mode);
}

bool PosixFileSystem::CreateFolder(const std::string& path, std::uint32_t permissions) {
  // Only the permission bits reach mkdir, where the process umask masks them further; false means
  // something, folder or not, already has that name.
  if (::mkdir(path.c_str(), static_cast<mode_t>(permissions & 07777)) == 0) return true;
  if (errno == EEXIST) return false;
  // A missing parent and a parent that is no folder are both reported as not found.
  if (errno == ENOENT || errno == ENOTDIR) throw CreateFailure(ENOENT, path);
  throw Fail(errno, "create", path, FileStage::kWrite);
}

// Decides from the mode bits alone: the owner gets only the owner bit, even when group or others
// may read. When group and others agree, membership cannot change the answer, so mode 0644 gives
// true for any other user without asking the user database.
bool PosixFileSystem::UserMayRead(std::uint32_t user, const FileInfo& info) {
  if (user == info.owner) return (info.permissions & 0400) != 0;
  const bool group_reads = (info.permissions & 0040) != 0;
  const bool others_read = (info.permissions & 0004) != 0;
  if (group_reads == others_read) return others_read;
  // The group's bits count for a member (primary or supplementary group, as
  // the user database tells them); a user it does not know may be either.
  std::vector<char> buffer(16384);
  struct passwd entry;
  struct passwd* found = nullptr;
  // A user the database does not know gets no, since either class could apply.
  if (getpwuid_r(static_cast<uid_t>(user), &entry, buffer.data(), buffer.size(), &found) != 0 ||
      !found)
    return false;
  bool member = found->pw_gid == info.group;
  if (!member) {
    std::vector<gid_t> groups(64);
    int count = static_cast<int>(groups.size());
    // When the array is too small, getgrouplist fails and sets count to the number needed; the
    // array grows to that plus 64 and is asked again.
    while (getgrouplist(found->pw_name, found->pw_gid, groups.data(), &count) < 0) {
      groups.resize(static_cast<std::size_t>(count) + 64);
      count = static_cast<int>(groups.size());
    }
    groups.resize(static_cast<std::size_t>(count));
    member =
        std::find(groups.begin(), groups.end(), static_cast<gid_t>(info.group)) != groups.end();
  }
  return member ? group_reads : others_read;
}

// The output's cached stat is dropped first, whichever way the copy goes.
void PosixFileSystem::CopyRange(File& from, std::uint64_t offset, std::uint64_t length, File& to) {
  PosixFile& in = Posix(from);
  PosixFile& out = Posix(to);
  out.Changed();
  // A sparse source's holes stay holes: each stretch of data (which has none)
  // is copied by this same function.
  auto copy_data = [&](std::uint64_t at, std::uint64_t size) { CopyRange(from, at, size, to); };
  // A true result ends the call; otherwise the whole range falls to the copy below.
  if (CopyKeepingHoles({in.fd(), in.path()}, offset, length, {out.fd(), out.path()}, copy_data))
    return;
  loff_t in_offset = static_cast<loff_t>(offset);
  std::uint64_t left = length;
  while (left > 0) {
    // Each call moves at most 1 GiB (1 << 30), so a 3 GiB range takes at least three calls;
    // copy_file_range advances in_offset itself.
    std::size_t chunk = static_cast<std::size_t>(std::min<std::uint64_t>(left, 1u << 30));
    // With the kernel copy turned off, the loop leaves before any call and CopyByReading copies
    // the whole range.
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
  // Goes on from where the kernel stopped: in_offset has moved past every byte already copied, and
  // left counts the rest.
  CopyByReading(in, static_cast<std::uint64_t>(in_offset), left, out);
}

}  // namespace tailsweep
