// The file-system layer: the only code that reaches the operating system for
// file contents. Everything above it (text blocks, trimming, the run) is
// written against FileSystem, so tests can wrap it with failure switches
// (testsupport/faulty_file_system.h) and a port needs only a new implementation.
//
// Only regular files are ever opened: a folder, pipe, device, socket or a file
// of a kernel pseudo file system is refused before any open, so nothing blocks
// and no special file is opened for writing. Every failure throws FileError.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/platform_error.h"

namespace tailsweep {

// Which side of an operation failed: getting the source's bytes, or putting
// the result's. The run reports the two at different steps.
enum class FileStage { kRead, kWrite };

// A PlatformError of the file-system layer, with the side that failed.
class FileError : public PlatformError {
 public:
  FileError(const PlatformError& error, FileStage stage) : PlatformError(error), stage_(stage) {}
  FileError(int number, const std::string& description, FileStage stage)
      : PlatformError(number, description), stage_(stage) {}

  FileStage stage() const { return stage_; }

 private:
  FileStage stage_;
};

// Same file, whatever the path: device and inode.
struct FileIdentity {
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  bool operator==(const FileIdentity&) const = default;
};

enum class FileKind { kRegular, kFolder, kOther };  // kOther: pipe, device, socket

struct FileInfo {
  FileKind kind = FileKind::kOther;
  FileIdentity identity;
  std::uint64_t size = 0;
  std::uint32_t permissions = 0;  // the mode's 07777 bits
  std::uint32_t owner = 0;
  std::uint32_t group = 0;
  std::uint64_t hard_links = 1;
  // The owner is the user this program runs as (told by Stat and by
  // OpenExistingForWriting only).
  bool owned_by_runner = false;
  bool is_link = false;  // the path itself is a symbolic link (the rest describes its target)
};

// An open regular file; closed (failures ignored) when destroyed.
class File {
 public:
  virtual ~File() = default;

  virtual const std::string& path() const = 0;
  // What the file is; for a file this layer has not written, as it was opened.
  virtual FileInfo Info() = 0;
  // The file's size now, which another program may have changed since it
  // was opened.
  virtual std::uint64_t CurrentSize() = 0;
  // Reads up to `size` bytes at `offset`; fewer only at the end of the file.
  virtual std::size_t ReadAt(std::uint64_t offset, char* buffer, std::size_t size) = 0;
  // Writes all of `bytes` at the file's position, which starts at 0 and
  // follows the writes (files opened for writing).
  virtual void Write(std::string_view bytes) = 0;
  // Cuts the file to `size` bytes (files opened for writing or update).
  virtual void Truncate(std::uint64_t size) = 0;
  // Closes the file, reporting a failure the last writes meet there.
  virtual void Close() = 0;
};

class FileSystem {
 public:
  virtual ~FileSystem() = default;

  // What is at `path`, following links; none when nothing is there or it
  // cannot be queried. Never throws.
  virtual std::optional<FileInfo> Stat(const std::string& path) = 0;

  // Opens a regular file for reading. Read-stage failures: missing 53, a
  // folder 53 (told apart in the description), no permission 70, any other
  // kind of file 75.
  virtual std::unique_ptr<File> OpenForReading(const std::string& path) = 0;

  // Opens a regular file for reading and shortening. Failures that also stop
  // reading are read-stage, as above; a file that can be read but not written
  // gives a write-stage failure (70).
  virtual std::unique_ptr<File> OpenForUpdate(const std::string& path) = 0;

  // Opens the existing regular file at `path` (through a link) for writing
  // as the user, without changing it: permission bits, ownership, immutable
  // files, read-only mounts and the kernel's link protections all decide
  // here. A link that a stranger (neither the user nor the folder's owner)
  // placed in a sticky world-writable folder is refused. Write-stage
  // failures: missing 53, no permission 70, a folder or special file 75.
  virtual std::unique_ptr<File> OpenExistingForWriting(const std::string& path) = 0;

  // Creates an empty file for the result that will be named `output_path`,
  // in that path's folder but with no name yet (where the file system cannot
  // do that, under a hidden temporary name beside it). Its path() is
  // `output_path`, so failures name the output. It takes the permissions,
  // group and (where allowed) owner of `like` when given. Destroyed before it
  // is named, it leaves nothing behind. Write-stage failures: a missing
  // folder 76, no permission 70.
  virtual std::unique_ptr<File> CreateResultFile(const std::string& output_path,
                                                 const FileInfo* like) = 0;

  // Gives a complete result file from CreateResultFile its name, path().
  // kNew fails (58) when anything, a link too, is at that name by now;
  // kReplace replaces the file there in one step.
  enum class NameMode { kNew, kReplace };
  virtual void NameResultFile(File& result, NameMode mode) = 0;

  // Creates the folder `path` with `permissions` (less the umask). Returns
  // false when anything is already there; a link there is never followed.
  // Write-stage failures: a missing parent folder 76, no permission 70.
  virtual bool CreateFolder(const std::string& path, std::uint32_t permissions) = 0;

  // Copies `length` bytes of `from`, starting at `offset`, to `to` at its position,
  // in the kernel where it can. Failures are tagged with the side that failed.
  virtual void CopyRange(File& from, std::uint64_t offset, std::uint64_t length, File& to) = 0;
};

// The operating system's file system, shared by the program.
FileSystem& DefaultFileSystem();

// The folder part of `path` (before its last "/"): "/" for a file in the
// root, "." for a bare name.
std::string FolderOfPath(const std::string& path);

}  // namespace tailsweep
