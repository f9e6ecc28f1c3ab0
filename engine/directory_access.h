// The folder half of the file-system layer: listing a folder in the file
// system's order, the attribute word of an entry, the "can be opened" probe of
// a file, and the identity of a folder. Every failure is a PlatformError that
// names the path (70 permission denied, 76 path not found, 75 otherwise).
//
// The attribute word keeps the bit values the walk's rules compare against:
// directory 16 for a folder, hidden 2 for a name that begins with ".",
// read-only 1 for a file the user may not write (never for a folder), archive
// 32 for a regular file, reparse point 1024 for a symbolic link, and system 4
// for an entry on a kernel pseudo file system (proc, sysfs, devtmpfs ...);
// a folder there is hidden as well, so it reads 22.
#pragma once

#include <compare>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tailsweep {

namespace attribute {
inline constexpr int kReadOnly = 1;
inline constexpr int kHidden = 2;
inline constexpr int kSystem = 4;
inline constexpr int kDirectory = 16;
inline constexpr int kArchive = 32;
inline constexpr int kReparsePoint = 1024;
}  // namespace attribute

// Longest usable path, counting everything but the terminating NUL byte.
inline constexpr std::size_t kMaxPathLength = 4095;
// Longest name of one entry.
inline constexpr std::size_t kMaxNameLength = 255;
// Why a path longer than kMaxPathLength is left out.
inline constexpr char kPathTooLongReason[] = "the path is longer than 4095 bytes";

// The facts the attribute word is made of.
struct EntryFacts {
  bool folder = false;
  bool regular_file = false;
  bool symbolic_link = false;
  bool hidden_name = false;
  bool writable = false;
  bool pseudo_file_system = false;
};
int AttributeWord(const EntryFacts& facts);

// True for a name that begins with ".".
bool IsHiddenName(std::string_view name);

// True for a kernel pseudo file system, told by its statfs type number and,
// for the types that several file systems share (devtmpfs reports tmpfs), the
// type name of its mount.
bool IsPseudoFileSystemType(long statfs_type, std::string_view mount_type);

// True for "/" (and any run of "/"), the root folder.
bool IsRootFolder(std::string_view path);

// A folder's place on disk: the same folder however it is reached.
struct FolderIdentity {
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  auto operator<=>(const FolderIdentity&) const = default;
};

// What the folder listing says about an entry's kind, without asking further.
enum class EntryKind { kFolder, kFile, kSymbolicLink, kOther, kUnknown };

struct DirectoryEntry {
  std::string name;
  EntryKind kind = EntryKind::kUnknown;
};

// What is known of a folder reached from its parent.
struct FolderFacts {
  FolderIdentity identity;
  int attributes = 0;
};

// One open folder. Entries are asked about by name, relative to the folder.
class Directory {
 public:
  // Opens the folder (following links). Throws PlatformError.
  explicit Directory(const std::string& path);
  ~Directory();
  Directory(const Directory&) = delete;
  Directory& operator=(const Directory&) = delete;

  // Every entry except "." and "..", in the file system's order. Throws.
  std::vector<DirectoryEntry> Entries() const;

  // Whether the entry is a regular file (following links) on a real file
  // system that can be reached. An entry the listing reports as a regular file
  // in a searchable folder of a real file system needs no further question;
  // links and entries of unknown kind are reached with O_PATH, which opens
  // nothing for reading or writing. Never throws.
  bool CanOpenFile(const DirectoryEntry& entry) const;

  // Why CanOpenFile refuses an entry, when the entry is a regular file (or a
  // link to one) that cannot be reached: kPathTooLongReason, or "the file
  // cannot be reached: " and the system's words. Empty for what is no file
  // here: folders, devices, pipes, sockets, links that lead nowhere, files of
  // kernel pseudo file systems, and an entry that can be opened after all.
  // Never throws.
  std::string WhyFileIsRefused(const DirectoryEntry& entry) const;

  // The attribute word of a file entry (following links for its kind).
  // Throws PlatformError when the entry can no longer be examined.
  int FileAttributes(const DirectoryEntry& entry) const;

  // The identity and attribute word of the folder an entry leads to
  // (following links), or none when it is not a folder or a link that leads
  // nowhere. Throws when the entry cannot be examined (a folder without
  // search permission).
  std::optional<FolderFacts> SubFolder(const DirectoryEntry& entry) const;

  FolderIdentity Identity() const { return identity_; }
  const std::string& path() const { return path_; }

 private:
  bool OnPseudoFileSystem(std::uint64_t device, int fd) const;
  bool Searchable() const;

  std::string path_;
  int fd_ = -1;
  FolderIdentity identity_;
  bool pseudo_ = false;
  mutable int searchable_ = -1;  // unknown until first asked
  mutable bool listed_ = false;
};

// For tests: when set, called with an entry's full path right before
// Directory::FileAttributes examines it, so that a test can make the file
// vanish between the listing and the question. Unset in the program.
void SetBeforeFileAttributesHook(std::function<void(const std::string& path)> hook);

// The identity of the folder a path leads to (following links), or none when
// it is no folder or cannot be reached. Never throws.
std::optional<FolderIdentity> IdentityOfFolder(const std::string& path);

// Why `path` (a final "/" allowed) does not lead to a folder that can be
// listed, in the system's words ("No such file or directory", "Not a
// directory"), or kPathTooLongReason; empty when it does. Never throws.
std::string WhyNotAFolder(const std::string& path);

// The attribute word of a file or folder path; a final "/" is allowed. Throws.
int AttributesOfPath(const std::string& path);

// True when the path names a regular file (following links) on a real file
// system that can be reached; false for everything else. Never throws.
bool CanOpenAsFile(const std::string& path);

}  // namespace tailsweep
