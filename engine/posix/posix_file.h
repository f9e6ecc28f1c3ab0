// The POSIX layer's open file and the checks shared by its calls that open
// files, by path or relative to an open folder (posix_file_system.cpp,
// posix_output_folder.cpp).
#pragma once

#include <fcntl.h>
#include <sys/stat.h>

#include <memory>
#include <optional>
#include <string>

#include "engine/port/file_system.h"

namespace tailsweep {

inline constexpr int kPosixOpenFlags = O_CLOEXEC | O_NOCTTY | O_NONBLOCK;

// An open folder descriptor, shared by the folder and the result files
// created in it; closed with the last of them.
struct FolderHandle {
  FolderHandle(int fd, std::string path) : fd(fd), path(std::move(path)) {}
  ~FolderHandle();
  FolderHandle(const FolderHandle&) = delete;
  FolderHandle& operator=(const FolderHandle&) = delete;

  const int fd;
  std::string path;  // as opened or as named since, for messages
};

class PosixFile : public File {
 public:
  PosixFile(int fd, std::string path) : fd_(fd), path_(std::move(path)) {}
  ~PosixFile() override;

  int fd() const { return fd_; }
  const std::string& path() const override { return path_; }

  // A result file not yet named lives in `folder` and gets the name `name`
  // there: nameless (O_TMPFILE), or under a hidden temporary name in that
  // folder that is removed unless the file gets its final name.
  std::shared_ptr<const FolderHandle> folder;
  std::string name;
  bool unnamed = false;
  const std::string& temp_name() const { return temp_name_; }
  void SetTempName(std::string name) { temp_name_ = std::move(name); }

  // The state seen when the file was opened, until this layer changes it.
  void KeepInfo(const struct stat& st);
  // Tells whether the user this program runs as owns the file (asked only
  // where it matters: a user id query per file is not free).
  void NoteOwner();
  void Changed() { info_.reset(); }

  FileInfo Info() override;
  std::uint64_t CurrentSize() override;
  std::size_t ReadAt(std::uint64_t offset, char* buffer, std::size_t size) override;
  void Write(std::string_view bytes) override;
  void WriteAt(std::uint64_t offset, std::string_view bytes) override;
  void Truncate(std::uint64_t size) override;
  void SyncData() override;
  Lease TakeWriteLease() override;
  void ReleaseLease() override;
  bool CarryOverTo(File& replacement) override;
  void Close() override;

 private:
  int fd_;
  std::string path_;
  std::optional<FileInfo> info_;
  std::string temp_name_;
  bool leased_ = false;
};

PosixFile& Posix(File& file);

FileError Fail(int errno_value, const std::string& action, const std::string& path,
               FileStage stage);
FileInfo InfoOf(const struct stat& st);

// Refuses anything but a regular file on a real file system, before opening.
void CheckRegularFile(const std::string& path, const struct stat& st, FileStage stage);

// Opens the regular file `name` relative to `at` (AT_FDCWD for a path),
// checked by stat before, and makes sure the open reached the same file (a
// path swapped in between is refused). None, with errno set, when the open
// itself fails. `path` names it in messages.
std::unique_ptr<PosixFile> OpenCheckedAt(int at, const std::string& name, const std::string& path,
                                         int flags, const struct stat& before, FileStage stage);

// What is at `name` relative to `at`, following a link; none when nothing
// is there or it cannot be queried.
std::optional<FileInfo> StatAt(int at, const std::string& name);

// Opens the existing regular file `name` relative to `at` for writing as the
// user, without changing it; another user's link is refused.
std::unique_ptr<File> OpenExistingForWritingAt(int at, const std::string& name,
                                               const std::string& path);

// "it is a link that another user placed" (permission denied), for the output `path`.
FileError StrangersLink(const std::string& path);

}  // namespace tailsweep
