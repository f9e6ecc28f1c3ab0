// The file-system layer over POSIX calls (Linux). Calls by path:
// posix_file_system.cpp; open files: posix_file.cpp; folders held open for
// results: posix_output_folder.cpp; folders listed: posix_folder.cpp; path
// questions: posix_path_queries.cpp.
#pragma once

#include "engine/port/file_system.h"
#include "engine/posix/posix_temporary_files.h"

namespace tailsweep {

class PosixFileSystem : public FileSystem {
 public:
  // Ways of working that the machine usually offers; tests turn them off to
  // reach the code that runs where it does not.
  struct Options {
    bool unnamed_results = true;  // results start as nameless files (O_TMPFILE)
    bool kernel_copy = true;      // copies run in the kernel (copy_file_range)
  };

  PosixFileSystem() = default;
  explicit PosixFileSystem(Options options) : options_(options) {}

  std::optional<FileInfo> Stat(const std::string& path) override;
  std::unique_ptr<File> OpenForReading(const std::string& path) override;
  std::unique_ptr<File> OpenForUpdate(const std::string& path) override;
  std::unique_ptr<File> OpenForReadingAfterStat(const std::string& path,
                                                const FileInfo& stat) override;
  std::unique_ptr<File> OpenForUpdateAfterStat(const std::string& path,
                                               const FileInfo& stat) override;
  std::unique_ptr<File> OpenExistingForWriting(const std::string& path) override;
  std::unique_ptr<File> CreateResultFile(const std::string& output_path, const FileInfo* like,
                                         std::uint32_t permissions = 0666) override;
  void NameResultFile(File& result, NameMode mode) override;
  bool CreateFolder(const std::string& path, std::uint32_t permissions) override;
  void CopyRange(File& from, std::uint64_t offset, std::uint64_t length, File& to) override;

  std::unique_ptr<OutputFolder> OpenOutputFolder(const std::string& path) override;
  std::unique_ptr<Folder> OpenFolder(const std::string& path) override;
  std::optional<FolderIdentity> IdentityOfFolder(const std::string& path) override;
  std::string WhyNotAFolder(const std::string& path) override;
  int AttributesOfPath(const std::string& path) override;
  bool CanOpenAsFile(const std::string& path) override;
  bool TellsOwners() const override { return true; }
  bool UserMayRead(std::uint32_t user, const FileInfo& info) override;

 private:
  Options options_;
  TemporaryNameFolders temporary_names_;
};

}  // namespace tailsweep
