// The file-system layer over the Windows wide calls: names cross as UTF-8 and
// reach the system as UTF-16, long paths with the "\\?\" prefix, identity is
// the volume serial number and the file index, and failures carry the
// program's error numbers (engine/windows_error.h).
//
// Files are opened with sharing that lets others read: a file that another
// program holds open against that is a failure naming it (permission denied), never a
// partial result. A result written into a folder grows under a hidden
// temporary name beside the output, marked to be removed when its handle
// closes (so a kill leaves nothing), and is flushed before it takes the
// output's name.
#pragma once

#include "engine/port/file_system.h"
#include "engine/windows/windows_replacing.h"

namespace tailsweep {

class WindowsFile;

class WindowsFileSystem : public FileSystem {
 public:
  // `replace_file` replaces an output with a result (ReplaceFileW unless given).
  explicit WindowsFileSystem(ReplaceFileCall replace_file = ReplaceFileKeepingEverything)
      : replace_file_(std::move(replace_file)) {}

  std::optional<FileInfo> Stat(const std::string& path) override;
  std::unique_ptr<File> OpenForReading(const std::string& path) override;
  std::unique_ptr<File> OpenForUpdate(const std::string& path) override;
  std::unique_ptr<File> OpenExistingForWriting(const std::string& path) override;
  std::unique_ptr<File> CreateResultFile(const std::string& output_path, const FileInfo* like,
                                         std::uint32_t permissions = 0666) override;
  void NameResultFile(File& result, NameMode mode) override;
  bool CreateFolder(const std::string& path, std::uint32_t permissions) override;
  void CopyRange(File& from, std::uint64_t offset, std::uint64_t length, File& to) override;

  // Folders: windows_folder.cpp; path questions: windows_path_queries.cpp.
  std::unique_ptr<Folder> OpenFolder(const std::string& path) override;
  std::optional<FolderIdentity> IdentityOfFolder(const std::string& path) override;
  std::string WhyNotAFolder(const std::string& path) override;
  int AttributesOfPath(const std::string& path) override;
  bool CanOpenAsFile(const std::string& path) override;

 private:
  void NameNewResult(WindowsFile& file, const std::wstring& output);
  void ReplaceWithResultFile(WindowsFile& file, const std::wstring& output);

  ReplaceFileCall replace_file_;
};

}  // namespace tailsweep
