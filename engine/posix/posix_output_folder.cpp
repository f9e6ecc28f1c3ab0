#include "engine/posix/posix_output_folder.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "engine/port/temporary_names.h"
#include "engine/posix/posix_this_process.h"

namespace tailsweep {

namespace {

FileError MissingFolder(const std::string& path) {
  return FileError(
      ErrorKind::kPathNotFound,
      "Cannot create \"" + path + "\": the folder \"" + FolderOfPath(path) + "\" does not exist.",
      FileStage::kWrite);
}

// Naming a nameless file goes through /proc/self/fd, which a chroot or a
// container may lack.
bool ProcessFdLinksWork() {
  static const bool works = ::access("/proc/self/fd", X_OK) == 0;
  return works;
}

// Gives the nameless file `fd` the name `name` in the folder `at`: straight
// from the descriptor where the kernel lets this user (root; everyone on
// newer kernels), else through /proc/self/fd.
int LinkUnnamed(int fd, int at, const std::string& name) {
  if (linkat(fd, "", at, name.c_str(), AT_EMPTY_PATH) == 0) return 0;
  if (errno != EPERM && errno != ENOENT && errno != EINVAL) return -1;
  std::string self = "/proc/self/fd/" + std::to_string(fd);
  return linkat(AT_FDCWD, self.c_str(), at, name.c_str(), AT_SYMLINK_FOLLOW);
}

FileError NameFailure(int errno_value, const PosixFile& file) {
  const std::string& path = file.path();
  struct stat there;
  if (errno_value == EEXIST &&
      fstatat(file.folder->fd, file.name.c_str(), &there, AT_SYMLINK_NOFOLLOW) == 0 &&
      S_ISLNK(there.st_mode)) {
    if (there.st_uid != ThisUser()) return StrangersLink(path);
    return FileError(ErrorKind::kAlreadyExists,
                     "Cannot create \"" + path + "\": it is a link that leads nowhere.",
                     FileStage::kWrite);
  }
  if (errno_value == EEXIST)
    return FileError(ErrorKind::kAlreadyExists,
                     "Cannot create \"" + path +
                         "\": a file or link of that name appeared while the result was written.",
                     FileStage::kWrite);
  return CreateFailure(errno_value, path);
}

// Renames without replacing anything at `to`; where the file system cannot
// promise that in one call, a hard link and an unlink do the same.
int RenameWithoutReplacing(int at, const std::string& from, const std::string& to) {
  if (renameat2(at, from.c_str(), at, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
  if (errno != EINVAL && errno != ENOSYS) return -1;
  if (linkat(at, from.c_str(), at, to.c_str(), 0) != 0) return -1;
  unlinkat(at, from.c_str(), 0);
  return 0;
}

}  // namespace

FileError CreateFailure(int errno_value, const std::string& output_path) {
  if (errno_value == ENOTDIR)
    return FileError(ErrorKind::kPathNotFound,
                     "Cannot create \"" + output_path + "\": \"" + FolderOfPath(output_path) +
                         "\" is not a folder.",
                     FileStage::kWrite);
  if (errno_value == ENOENT) return MissingFolder(output_path);
  return Fail(errno_value, "create", output_path, FileStage::kWrite);
}

std::unique_ptr<PosixOutputFolder> PosixOutputFolder::Open(int at, const std::string& name,
                                                           std::string path, bool follow_links,
                                                           const PosixFileSystem::Options& options,
                                                           TemporaryNameFolders& temporary_names) {
  // O_PATH: results need only write and search rights on the folder, not
  // the right to list it.
  int flags = O_PATH | O_DIRECTORY | O_CLOEXEC | (follow_links ? 0 : O_NOFOLLOW);
  int fd = ::openat(at, name.c_str(), flags);
  if (fd < 0) return nullptr;
  auto handle = std::make_shared<FolderHandle>(fd, std::move(path));
  return std::unique_ptr<PosixOutputFolder>(
      new PosixOutputFolder(std::move(handle), options, temporary_names));
}

std::optional<FileInfo> PosixOutputFolder::Info() {
  struct stat st;
  if (fstat(handle_->fd, &st) != 0) return std::nullopt;
  FileInfo info = InfoOf(st);
  info.owned_by_runner = st.st_uid == ThisUser();
  return info;
}

std::optional<std::string> PosixOutputFolder::LinkText(const std::string& name) {
  std::string text(256, '\0');
  for (;;) {
    ssize_t n = readlinkat(handle_->fd, name.c_str(), text.data(), text.size());
    if (n < 0) return std::nullopt;
    if (static_cast<std::size_t>(n) < text.size()) {
      text.resize(static_cast<std::size_t>(n));
      return text;
    }
    text.resize(text.size() * 2);
  }
}

std::optional<FileInfo> PosixOutputFolder::Stat(const std::string& name) {
  return StatAt(handle_->fd, name);
}

std::unique_ptr<File> PosixOutputFolder::OpenExistingForWriting(const std::string& name) {
  return OpenExistingForWritingAt(handle_->fd, name, PathOf(name));
}

std::unique_ptr<File> PosixOutputFolder::CreateResultFile(const std::string& name,
                                                          const FileInfo* like,
                                                          std::uint32_t permissions) {
  const int at = handle_->fd;
  const std::string output_path = PathOf(name);
  // The kernel takes the umask off; a replacement takes its bits from `like`.
  mode_t mode = like ? 0600 : static_cast<mode_t>(permissions & 0777);
  // A replacement is named through a hidden temporary name at the end.
  if (like) temporary_names_.Prepare(at, path(), output_path);
  std::unique_ptr<PosixFile> file;
  // Root names a nameless file from its descriptor, without /proc. (The
  // answer about /proc is kept, so it is asked first: one call fewer a file.)
  if (options_.unnamed_results && (ProcessFdLinksWork() || ThisUser() == 0)) {
    int fd = ::openat(at, ".", O_TMPFILE | O_RDWR | O_CLOEXEC, mode);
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
    if (!like) temporary_names_.Prepare(at, path(), output_path);
    for (int attempt = 0; attempt < 100 && !file; ++attempt) {
      std::string temp = FreshTemporaryNameFor(name, ThisProcess());
      int fd = ::openat(at, temp.c_str(), O_RDWR | O_CREAT | O_EXCL | kPosixOpenFlags, mode);
      if (fd < 0 && errno == EEXIST) continue;
      if (fd < 0) throw CreateFailure(errno, output_path);
      file = std::make_unique<PosixFile>(fd, output_path);
      file->folder = handle_;
      file->SetTempName(temp);
    }
    if (!file)
      throw FileError(
          ErrorKind::kOther,
          "Cannot create \"" + output_path + "\": every temporary name tried was taken.",
          FileStage::kWrite);
  }
  file->folder = handle_;
  file->name = name;
  // The replaced file's bits; File::CarryOverTo gives it the rest.
  if (like && fchmod(file->fd(), like->permissions & 0777) != 0)
    throw Fail(errno, "create", output_path, FileStage::kWrite);
  return file;
}

bool PosixOutputFolder::CreateFolder(const std::string& name, std::uint32_t permissions) {
  if (::mkdirat(handle_->fd, name.c_str(), static_cast<mode_t>(permissions & 07777)) == 0)
    return true;
  if (errno == EEXIST) return false;
  throw Fail(errno, "create", PathOf(name), FileStage::kWrite);
}

std::unique_ptr<OutputFolder> PosixOutputFolder::OpenSubFolder(const std::string& name) {
  auto sub = Open(handle_->fd, name, PathOf(name), false, options_, temporary_names_);
  if (sub) return sub;
  // O_PATH with O_NOFOLLOW opens a link itself, which is then no folder.
  if (errno == ENOENT || errno == ENOTDIR || errno == ELOOP) return nullptr;
  throw Fail(errno, "open", PathOf(name), FileStage::kWrite);
}

void NameResultInItsFolder(PosixFile& file, FileSystem::NameMode mode) {
  if (!file.folder) throw std::logic_error("This file was not created as a result file.");
  const int at = file.folder->fd;
  if (file.unnamed) {
    if (mode == FileSystem::NameMode::kNew) {
      if (LinkUnnamed(file.fd(), at, file.name) != 0) throw NameFailure(errno, file);
    } else {
      // The complete file gets a temporary name only for the instant of the
      // rename over the output.
      std::string temp;
      for (int attempt = 0; attempt < 100 && temp.empty(); ++attempt) {
        std::string candidate = FreshTemporaryNameFor(file.name, ThisProcess());
        if (LinkUnnamed(file.fd(), at, candidate) == 0)
          temp = candidate;
        else if (errno != EEXIST)
          throw NameFailure(errno, file);
      }
      if (temp.empty()) throw NameFailure(EEXIST, file);
      file.SetTempName(temp);
      file.unnamed = false;
    }
  }
  if (!file.unnamed) {
    const std::string& temp = file.temp_name();
    int done = mode == FileSystem::NameMode::kNew
                   ? RenameWithoutReplacing(at, temp, file.name)
                   : renameat(at, temp.c_str(), at, file.name.c_str());
    if (done != 0) throw NameFailure(errno, file);
    file.SetTempName("");
  }
  file.unnamed = false;
  file.Changed();
}

}  // namespace tailsweep
