// A FileSystem wrapper with failure switches, for the faults a real disk
// rarely gives: a read error half-way through a file, a write error after some
// bytes, a failing rename. With every switch off it behaves as the file system
// it wraps.
#pragma once

#include <cstdint>
#include <string>

#include "engine/file_system.h"

namespace tailsweep {

class FaultyFileSystem : public FileSystem {
 public:
  explicit FaultyFileSystem(FileSystem& base) : base_(base) {}

  // Switches; a negative byte count is off. They apply to every file, or only
  // to the one whose path is `only_path` when that is set.
  std::int64_t fail_read_at = -1;    // a bad byte: any read that covers byte N fails (EIO)
  std::int64_t fail_writes_at = -1;  // writing byte number N or later fails (ENOSPC)
  bool fail_truncate = false;        // shortening fails (EIO)
  bool fail_rename = false;          // renaming fails (EIO)
  std::string only_path;

  // What went through the wrapper.
  int opened_for_writing = 0;  // files opened by OpenForUpdate, OpenForWriting, CreateNewFile, CreateTempFile
  int copies = 0;

  std::optional<FileInfo> Stat(const std::string& path) override { return base_.Stat(path); }
  std::string ResolveLink(const std::string& path) override { return base_.ResolveLink(path); }
  std::unique_ptr<File> OpenForReading(const std::string& path) override;
  std::unique_ptr<File> OpenForUpdate(const std::string& path) override;
  std::unique_ptr<File> OpenForWriting(const std::string& path, WriteMode mode) override;
  std::unique_ptr<File> CreateNewFile(const std::string& path) override;
  std::unique_ptr<File> CreateTempFile(const std::string& folder, const std::string& final_name,
                                       const FileInfo* like) override;
  void CopyRange(File& from, std::uint64_t offset, std::uint64_t length, File& to) override;
  void Rename(const std::string& from, const std::string& to) override;
  void RemoveFile(const std::string& path) override { base_.RemoveFile(path); }

  bool Applies(const std::string& path) const { return only_path.empty() || path == only_path; }

 private:
  std::unique_ptr<File> Wrap(std::unique_ptr<File> file);

  FileSystem& base_;
};

}  // namespace tailsweep
