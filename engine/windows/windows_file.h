// An open file of the Windows file-system layer: one handle, read and written
// at explicit offsets. Opened by WindowsFileSystem only.
#pragma once

#include <optional>
#include <string>

#include "engine/port/file_system.h"

namespace tailsweep {

// What a handle leads to; none when the system cannot tell.
std::optional<FileInfo> InfoOfHandle(void* handle);

// The last name of the file a handle leads to, as the file system keeps it
// (the long name even when a short 8.3 alias opened it); none when the system
// cannot tell.
std::optional<std::wstring> FinalNameOfHandle(void* handle);

// Whether the file's owner is the user this program runs as, or the owner
// this user's new files get (the Administrators group, for an administrator).
bool OwnedByRunner(void* handle);

class WindowsFile : public File {
 public:
  WindowsFile(void* handle, std::string path) : handle_(handle), path_(std::move(path)) {}
  // Closes the handle and removes the file's temporary name, if it still has
  // one and closing the handle does not remove it already.
  ~WindowsFile() override;
  WindowsFile(const WindowsFile&) = delete;
  WindowsFile& operator=(const WindowsFile&) = delete;

  void* handle() const { return handle_; }
  const std::string& path() const override { return path_; }

  // A result file not yet named lives under this temporary name.
  const std::wstring& temp_name() const { return temp_name_; }
  void SetTempName(std::wstring name) { temp_name_ = std::move(name); }

  // Marks the file to be removed when its last handle closes, or clears the
  // mark (FileDispositionInfo): while marked, a kill or a crash, which closes
  // the handle, leaves nothing. False where the system cannot (some network
  // and virtual file systems); the name is then removed on destruction only.
  bool RemoveOnClose(bool remove);

  // The state seen when the file was opened, until this layer changes it.
  void KeepInfo(const FileInfo& info) { info_ = info; }
  void Changed() { info_.reset(); }

  // Closes the handle for a step that needs the file closed (ReplaceFileW),
  // and takes the one opened after it.
  void CloseForNaming();
  void TakeHandle(void* handle) { handle_ = handle; }

  FileInfo Info() override;
  std::uint64_t CurrentSize() override;
  std::size_t ReadAt(std::uint64_t offset, char* buffer, std::size_t size) override;
  void Write(std::string_view bytes) override;
  void WriteAt(std::uint64_t offset, std::string_view bytes) override;
  void Truncate(std::uint64_t size) override;
  void SyncData() override;
  // Replacing carries the replaced file's access rules, streams and
  // attributes over (ReplaceFileW), or fails and leaves it as it was.
  bool CarryOverTo(File&) override { return true; }
  void Close() override;

 private:
  void* handle_;
  std::string path_;
  std::optional<FileInfo> info_;
  std::wstring temp_name_;
  bool removed_on_close_ = false;
  std::uint64_t position_ = 0;
};

}  // namespace tailsweep
