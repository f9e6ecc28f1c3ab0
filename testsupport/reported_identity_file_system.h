// A FileSystem wrapper that changes only the identities it reports, as some
// systems report them (shares and virtual machines that give every file the
// same index, a different one for each handle, or none), so that tests show
// what the code above the platform layer does when identities cannot be
// trusted. Every other fact, and every file and folder, is the wrapped
// layer's own.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/port/file_system.h"
#include "testsupport/forwarding_layers.h"

namespace tailsweep {

enum class IdentityReport {
  kTrue,                // as the wrapped layer tells them
  kConstantForFiles,    // one identity for every file (folders as told)
  kChangingEveryCall,   // a new identity each time one is asked, files and folders
  kUnknown,             // no identity at all, files and folders (the device stays)
  kConstantForFolders,  // one identity for every folder (files as told)
};

class ReportedIdentityFileSystem : public ForwardingFileSystem {
 public:
  ReportedIdentityFileSystem(FileSystem& base, IdentityReport report)
      : ForwardingFileSystem(base), report_(report) {}

  // The identity reported instead of `told`, for a file or a folder.
  FileIdentity Reported(const FileIdentity& told, bool folder);
  FileInfo Reported(FileInfo info);
  std::unique_ptr<File> Wrap(std::unique_ptr<File> file);

  std::optional<FileInfo> Stat(const std::string& path) override;
  std::unique_ptr<File> OpenForReading(const std::string& path) override {
    return Wrap(base_.OpenForReading(path));
  }
  std::unique_ptr<File> OpenForUpdate(const std::string& path) override {
    return Wrap(base_.OpenForUpdate(path));
  }
  std::unique_ptr<File> OpenExistingForWriting(const std::string& path) override {
    return Wrap(base_.OpenExistingForWriting(path));
  }
  std::unique_ptr<File> CreateResultFile(const std::string& output_path, const FileInfo* like,
                                         std::uint32_t permissions = 0666) override;
  std::unique_ptr<OutputFolder> OpenOutputFolder(const std::string& path) override;
  std::unique_ptr<Folder> OpenFolder(const std::string& path) override;
  std::optional<FolderIdentity> IdentityOfFolder(const std::string& path) override;

 private:
  IdentityReport report_;
  std::uint64_t calls_ = 0;  // for kChangingEveryCall
};

}  // namespace tailsweep
