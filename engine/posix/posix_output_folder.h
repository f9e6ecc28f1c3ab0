// An output folder held open by its descriptor (POSIX): results are created,
// named and replaced relative to it, and sub-folders are entered from it
// without following links, so a folder renamed or swapped on the way during
// the run cannot send a result anywhere else.
#pragma once

#include <memory>
#include <string>

#include "engine/posix/posix_file.h"
#include "engine/posix/posix_file_system.h"

namespace tailsweep {

class PosixOutputFolder : public OutputFolder {
 public:
  // Opens the folder `name` relative to `at` (AT_FDCWD for a path), named
  // `path` in messages; following a link only when `follow_links`. None,
  // with errno set, when it cannot be opened (ENOTDIR also for a link that
  // is not followed).
  static std::unique_ptr<PosixOutputFolder> Open(int at, const std::string& name, std::string path,
                                                 bool follow_links,
                                                 const PosixFileSystem::Options& options,
                                                 TemporaryNameFolders& temporary_names);

  const std::string& path() const override { return handle_->path; }
  void NameInMessages(std::string path) override { handle_->path = std::move(path); }
  std::optional<FileInfo> Info() override;
  std::optional<std::string> LinkText(const std::string& name) override;
  std::optional<FileInfo> Stat(const std::string& name) override;
  std::unique_ptr<File> OpenExistingForWriting(const std::string& name) override;
  std::unique_ptr<File> CreateResultFile(const std::string& name, const FileInfo* like,
                                         std::uint32_t permissions = 0666) override;
  bool CreateFolder(const std::string& name, std::uint32_t permissions) override;
  std::unique_ptr<OutputFolder> OpenSubFolder(const std::string& name) override;

 private:
  PosixOutputFolder(std::shared_ptr<FolderHandle> handle, const PosixFileSystem::Options& options,
                    TemporaryNameFolders& temporary_names)
      : handle_(std::move(handle)), options_(options), temporary_names_(temporary_names) {}

  std::shared_ptr<FolderHandle> handle_;
  const PosixFileSystem::Options& options_;
  TemporaryNameFolders& temporary_names_;
};

// Gives a complete result file of PosixOutputFolder::CreateResultFile its
// name in its folder (see FileSystem::NameResultFile).
void NameResultInItsFolder(PosixFile& file, FileSystem::NameMode mode);

// The failure of creating `output_path` for the system's `errno_value`:
// its folder missing or not a folder (path not found), or as the system says.
FileError CreateFailure(int errno_value, const std::string& output_path);

}  // namespace tailsweep
