// The file-system layer: the only code that reaches the disk, for file
// contents and for folders (listing, attributes, existence). Everything
// above it (trimming, the walk, the commands) is written against FileSystem,
// so tests can wrap it with failure switches (testsupport/faulty_file_system.h)
// and a port needs only a new implementation (engine/posix_file_system.h is
// the one for Linux).
//
// Only regular files are ever opened for their contents: a folder, pipe,
// device, socket or a file of a kernel pseudo file system is refused before
// any open, so nothing blocks and no special file is opened for writing.
// Failures of the file calls throw FileError; of the folder calls, PlatformError.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/port/folder_entries.h"
#include "engine/port/identity.h"
#include "engine/port/path_rules.h"
#include "engine/port/platform_error.h"

namespace tailsweep {

// Which side of an operation failed: getting the source's bytes, or putting
// the result's. The run reports the two at different steps.
enum class FileStage { kRead, kWrite };

// A PlatformError of the file-system layer, with the side that failed.
class FileError : public PlatformError {
 public:
  FileError(const PlatformError& error, FileStage stage) : PlatformError(error), stage_(stage) {}
  FileError(ErrorKind kind, const std::string& description, FileStage stage)
      : PlatformError(kind, description), stage_(stage) {}

  FileStage stage() const { return stage_; }

 private:
  FileStage stage_;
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
  // When the file's content or facts last changed, in nanoseconds (0 where
  // the system does not tell): with the identity, what tells a file from a
  // later one that reuses its identity.
  std::int64_t change_time_ns = 0;
  // The owner is the user this program runs as (told by
  // OpenExistingForWriting only: no Stat asks who runs it).
  bool owned_by_runner = false;
  bool is_link = false;  // the path itself is a symbolic link (the rest describes its target)
  // The link itself belongs to a user other than the one this program runs
  // as (told by Stat only).
  bool link_by_another_user = false;
  std::uint32_t link_owner = 0;  // when is_link (told by Stat only)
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
  // Writes all of `bytes` at `offset`, leaving the position alone (files
  // opened for writing or update); a few bytes go in one system call.
  virtual void WriteAt(std::uint64_t offset, std::string_view bytes) = 0;
  // Cuts the file to `size` bytes (files opened for writing or update).
  virtual void Truncate(std::uint64_t size) = 0;
  // Makes what was written durable: on the disk when this returns.
  virtual void SyncData();

  // Keeps every other program from opening or shortening the file until
  // ReleaseLease or Close (files opened for update). kUnavailable where the
  // system gives no lease for another reason (not the file's owner, a file
  // system without leases). Throws a write-stage FileError (permission denied) naming the
  // file when another program has it open already.
  enum class Lease { kHeld, kUnavailable };
  virtual Lease TakeWriteLease() { return Lease::kUnavailable; }
  virtual void ReleaseLease() {}

  // Gives `replacement`, a result file from CreateResultFile, everything
  // this file carries: owner and group where the user may set them, mode,
  // every extended attribute. False when any cannot be carried over; the
  // caller then rewrites this file instead of replacing it. Never throws.
  virtual bool CarryOverTo(File& replacement) = 0;
  // Closes the file, reporting a failure the last writes meet there.
  virtual void Close() = 0;
};

// One open folder. Entries are asked about by name, relative to the folder.
// Failures are PlatformErrors that name the path (permission denied, path
// not found, or other).
class Folder {
 public:
  virtual ~Folder() = default;

  // The path the folder was opened by, as given.
  virtual const std::string& path() const = 0;
  virtual FolderIdentity Identity() const = 0;

  // Every entry except "." and "..", in the file system's order. Throws.
  virtual std::vector<DirectoryEntry> Entries() = 0;

  // Whether the entry is a regular file (following links) on a real file
  // system that can be reached; nothing is opened for reading or writing to
  // tell. Never throws.
  virtual bool CanOpenFile(const DirectoryEntry& entry) = 0;

  // Why CanOpenFile refuses an entry, when the entry is a regular file (or a
  // link to one) that cannot be reached: kPathTooLongReason, or "the file
  // cannot be reached: " and the system's words. Empty for what is no file
  // here: folders, devices, pipes, sockets, links that lead nowhere, files of
  // kernel pseudo file systems, and an entry that can be opened after all.
  // Never throws.
  virtual std::string WhyFileIsRefused(const DirectoryEntry& entry) = 0;

  // The attribute word of a file entry (following links for its kind).
  // Throws when the entry can no longer be examined.
  virtual int FileAttributes(const DirectoryEntry& entry) = 0;

  // The identity and attribute word of the folder an entry leads to
  // (following links), or none when it is not a folder or a link that leads
  // nowhere. Throws when the entry cannot be examined (a folder without
  // search permission).
  virtual std::optional<FolderFacts> SubFolder(const DirectoryEntry& entry) = 0;

  // Opening what lies below a folder held open: the command line's walk
  // reaches every folder and file from the folder it starts in, so what it
  // opens is what it listed, whatever is renamed or swapped meanwhile, and
  // paths of any length are reached. May run on several threads at once (each
  // call opens its own descriptor); the folder's path is only for messages.

  // The folder `relative` below this one (names joined by "/", none "." or
  // ".."), held open, reached without following any symbolic link; with
  // `follow_last_link` the last name may be a link, which is followed. Throws
  // PlatformError naming the path: nothing there, not a folder, or a link
  // that is not followed, path not found; no permission, permission denied.
  virtual std::unique_ptr<Folder> OpenBelow(const std::string& relative, bool follow_last_link) = 0;

  // Opens the regular file `name` of this folder, never through a link
  // unless `follow_link`: for reading, or with `for_update` for reading and
  // shortening. Failures as FileSystem::OpenForReading and OpenForUpdate,
  // naming the file's path; a link that is not followed is no regular file.
  virtual std::unique_ptr<File> OpenFile(const std::string& name, bool for_update,
                                         bool follow_link) = 0;

  // What a symbolic link among the entries is; none for anything else or
  // when it cannot be examined. Never throws.
  struct LinkFacts {
    // Its owner is neither the user this program runs as nor root.
    bool placed_by_another_user = false;
    // Where it leads, every link on the way resolved; empty when it leads nowhere.
    std::string target;
  };
  virtual std::optional<LinkFacts> Link(const DirectoryEntry& entry) = 0;
};

// A folder that results are written into, held open: every question,
// creation and naming inside it is relative to the folder itself, so a
// folder on its path renamed or swapped during the run cannot send a result
// anywhere else. Names are single path components. Failures are write-stage
// FileErrors that name the entry's whole path.
class OutputFolder {
 public:
  virtual ~OutputFolder() = default;

  // The path the folder was opened by, as given (empty for the working
  // folder, whose entries are then named by their names alone).
  virtual const std::string& path() const = 0;
  // The path of the entry `name` in this folder, for messages.
  std::string PathOf(const std::string& name) const;
  // Names the folder `path` in messages from now on: the path the user gave
  // for it, whatever links led here. REQUIRES: nothing created in it yet.
  virtual void NameInMessages(std::string path) = 0;

  // The folder itself as it is now: owner (with owned_by_runner), group and
  // the mode's 07777 bits, which tell who else may change it. None where
  // the layer does not tell owners (then only links decide, as on Windows).
  // Never throws.
  virtual std::optional<FileInfo> Info() = 0;
  // The text of the link `name` here; none when it is no link, or where the
  // layer cannot read links (a link is then followed by path). Never throws.
  virtual std::optional<std::string> LinkText(const std::string& name) {
    (void)name;
    return std::nullopt;
  }

  // As FileSystem's calls of the same names, for the entry `name` here.
  virtual std::optional<FileInfo> Stat(const std::string& name) = 0;
  virtual std::unique_ptr<File> OpenExistingForWriting(const std::string& name) = 0;
  virtual std::unique_ptr<File> CreateResultFile(const std::string& name, const FileInfo* like,
                                                 std::uint32_t permissions = 0666) = 0;
  virtual bool CreateFolder(const std::string& name, std::uint32_t permissions) = 0;

  // The folder `name` in this one, held open; none when there is no folder
  // of that name: nothing, something else, or a link (never followed,
  // wherever it leads). Throws when it cannot be opened (permission denied).
  virtual std::unique_ptr<OutputFolder> OpenSubFolder(const std::string& name) = 0;
};

// Why the path given to FileSystem::OpenOutputFolder is no output folder:
// nothing is there, or `something_else_there` (a file). Write stage, path not found.
FileError NoOutputFolderAt(const std::string& path, bool something_else_there);

class FileSystem {
 public:
  virtual ~FileSystem() = default;

  // What is at `path`, following links; none when nothing is there or it
  // cannot be queried. Never throws.
  virtual std::optional<FileInfo> Stat(const std::string& path) = 0;

  // Opens a regular file for reading. Read-stage failures: missing, or a
  // folder, not found (told apart in the description); no permission,
  // permission denied; any other kind of file, not a regular file.
  virtual std::unique_ptr<File> OpenForReading(const std::string& path) = 0;

  // Opens a regular file for reading and shortening. Failures that also stop
  // reading are read-stage, as above; a file that can be read but not written
  // gives a write-stage failure (permission denied).
  virtual std::unique_ptr<File> OpenForUpdate(const std::string& path) = 0;

  // The same two for a path whose Stat this thread took moments ago: a file
  // system may open by `stat` rather than ask again. A file replaced since
  // is then refused as replaced while being opened (read stage); any other
  // outcome is that of the plain call.
  virtual std::unique_ptr<File> OpenForReadingAfterStat(const std::string& path,
                                                        const FileInfo& stat) {
    (void)stat;
    return OpenForReading(path);
  }
  virtual std::unique_ptr<File> OpenForUpdateAfterStat(const std::string& path,
                                                       const FileInfo& stat) {
    (void)stat;
    return OpenForUpdate(path);
  }

  // Opens the existing regular file at `path` (through a link) for writing
  // as the user, without changing it: permission bits, ownership, immutable
  // files, read-only mounts and the kernel's link protections all decide
  // here. A link that another user placed is refused (permission denied), in any folder:
  // only the user's own links are followed. Write-stage
  // failures: missing, not found; no permission, permission denied; a
  // folder or special file, not a regular file.
  virtual std::unique_ptr<File> OpenExistingForWriting(const std::string& path) = 0;

  // Creates an empty file for the result that will be named `output_path`,
  // in that path's folder but with no name yet (where the file system cannot
  // do that, under a hidden temporary name beside it). Its path() is
  // `output_path`, so failures name the output. It takes the permission bits
  // of `like` when given (File::CarryOverTo gives it the rest); without `like`,
  // the permission bits `permissions` less the umask. Destroyed before it
  // is named, it leaves nothing behind. Write-stage failures: a missing
  // folder, path not found; no permission, permission denied.
  virtual std::unique_ptr<File> CreateResultFile(const std::string& output_path,
                                                 const FileInfo* like,
                                                 std::uint32_t permissions = 0666) = 0;

  // Gives a complete result file from CreateResultFile its name, path().
  // kNew fails (already exists) when anything, a link too, is at that name by now (permission
  // denied for another user's link, which is never written through); kReplace replaces the file
  // there in one step.
  enum class NameMode { kNew, kReplace };
  virtual void NameResultFile(File& result, NameMode mode) = 0;

  // Creates the folder `path` with `permissions` (less the umask). Returns
  // false when anything is already there; a link there is never followed.
  // Write-stage failures: a missing parent folder, path not found; no
  // permission, permission denied.
  virtual bool CreateFolder(const std::string& path, std::uint32_t permissions) = 0;

  // Copies `length` bytes of `from`, starting at `offset`, to `to` at its position,
  // in the kernel where it can. Failures are tagged with the side that failed.
  virtual void CopyRange(File& from, std::uint64_t offset, std::uint64_t length, File& to) = 0;

  // Opens the folder at `path` (following links: the user named it) to
  // write results into; the empty path opens the working folder. Write-stage failures naming the
  // path: missing or not a folder, path not found; no permission, permission denied. This default
  // works by path, joining each name to `path` and asking the calls above: it keeps their checks
  // but not the folder itself; a layer that can hold folders open overrides it.
  virtual std::unique_ptr<OutputFolder> OpenOutputFolder(const std::string& path);

  // Opens the folder at `path` (following links; a final "/" allowed) for
  // listing. Throws PlatformError naming the path: missing or no folder, path
  // not found; no permission, permission denied.
  virtual std::unique_ptr<Folder> OpenFolder(const std::string& path) = 0;

  // The identity of the folder a path leads to (following links), or none
  // when it is no folder or cannot be reached. Never throws.
  virtual std::optional<FolderIdentity> IdentityOfFolder(const std::string& path) = 0;

  // Why `path` (a final "/" allowed) does not lead to a folder that can be
  // listed, in the system's words ("No such file or directory", "Not a
  // directory"), or kPathTooLongReason; empty when it does. Never throws.
  virtual std::string WhyNotAFolder(const std::string& path) = 0;

  // The attribute word of a file or folder path; a final "/" is allowed.
  // Throws PlatformError naming the path: missing, not found (path not found when written as a
  // folder, with a final "/", or empty).
  virtual int AttributesOfPath(const std::string& path) = 0;

  // True when the path names a regular file (following links) on a real file
  // system that can be reached; false for everything else. Never throws.
  virtual bool CanOpenAsFile(const std::string& path) = 0;

  // Whether Stat tells owners and permission bits that decide who else may
  // change a folder (POSIX). Where it does not, an output folder reached by
  // path tells no Info, and only links decide its steps.
  virtual bool TellsOwners() const { return false; }

  // Whether the user `user` may read a file with `info`'s owner, group and
  // permission bits: the owner's bits for its owner, the group's for a
  // member of its group (primary or supplementary), else the others'. Where
  // the layer cannot tell a user's groups, only the others' bits count for
  // anyone but the owner. Never throws.
  virtual bool UserMayRead(std::uint32_t user, const FileInfo& info);

  // Built on the calls above, the same for every implementation; never throw.

  // True only for an existing folder (a path may end with "/"); a file, a
  // missing path, the empty text and any failure give false.
  bool IsFolder(const std::string& path);

  // True for an existing file or folder (following links). The empty text
  // and names with wildcard characters ("*", "?") give false.
  bool PathExists(const std::string& path);
};

// Copies `length` bytes of `from`, starting at `offset`, to `to` at its
// position with plain reads and writes: the copy of every implementation
// where the system offers none of its own. A source that ends early is a
// read failure naming it.
void CopyByReading(File& from, std::uint64_t offset, std::uint64_t length, File& to);

}  // namespace tailsweep
