// The file-system layer over POSIX calls (Linux).
#pragma once

#include "engine/file_system.h"

namespace tailsweep {

// Serves FileSystem through POSIX calls; methods that take a File, such as CopyRange, accept only
// files this class opened and throw logic_error otherwise.
class PosixFileSystem : public FileSystem {
 public:
  // Follows a link to its target but records the link's owner; a missing path or a dangling link
  // gives nullopt.
  std::optional<FileInfo> Stat(const std::string& path) override;
  std::string ResolveLink(const std::string& path) override;
  std::unique_ptr<File> OpenForReading(const std::string& path) override;
  // A file that is readable but not writable fails at the write stage, and an unreadable one fails
  // at the read stage.
  std::unique_ptr<File> OpenForUpdate(const std::string& path) override;
  std::unique_ptr<File> OpenForWriting(const std::string& path, WriteMode mode) override;
  std::unique_ptr<File> CreateNewFile(const std::string& path) override;
  std::unique_ptr<File> CreateTempFile(const std::string& folder, const std::string& final_name,
                                       const FileInfo* like) override;
  // Keeps a sparse source's holes where it can, then copies with the kernel in chunks of at most 1
  // GiB, and finishes with plain reads and writes.
  void CopyRange(File& from, std::uint64_t offset, std::uint64_t length, File& to) override;
  void Rename(const std::string& from, const std::string& to) override;
  void RemoveFile(const std::string& path) override;
};

}  // namespace tailsweep
