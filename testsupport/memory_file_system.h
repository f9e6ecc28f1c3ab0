// A FileSystem held in memory, for command tests that need no real disk: folders
// and regular files (their bytes), nothing else, and a log with one line per
// call made through the interface ("stat /a/b", "open-read /a/b",
// "create-result /out/x", "name-result /out/x", "list /a" ...), so a test can
// show what a command touched and what it left alone, which a real disk
// cannot tell afterwards.
//
// Paths are absolute, "/" separated; runs of "/" count as one and a final "/"
// names a folder. Every node has its own identity, a counter. Failures are
// those the interface documents, with the system's error for each: nothing
// there ENOENT, a file where a folder is needed ENOTDIR, a folder where a file
// is needed EISDIR, something already there EEXIST, and EACCES for writing a
// path in `read_only` (a file: opening it for writing; a folder: creating or
// naming entries in it). The kinds are the disk layers' own: a folder read as
// a file is not found, a missing folder to list is a path not found. Links,
// special files and the umask are not modelled; owners are, as set by a
// test (see `runner`).
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/port/file_system.h"

namespace tailsweep {

class MemoryFileSystem : public FileSystem {
 public:
  // One file or folder; files and folders open on it share it.
  struct Node {
    bool folder = false;
    std::string bytes;
    std::uint64_t id = 0;
    std::uint32_t permissions = 0644;
    std::int64_t changes = 0;  // told as the change time
    std::uint32_t owner = 0;
    std::uint32_t group = 0;
  };

  MemoryFileSystem();

  // Set-up and inspection; none of them is logged. AddFolder and AddFile make
  // the missing folders above the path; AddFile replaces a file's bytes.
  void AddFolder(const std::string& path);
  void AddFile(const std::string& path, const std::string& bytes);
  bool Exists(const std::string& path) const;
  // The bytes of the file at `path`; throws std::out_of_range when there is none.
  const std::string& ContentOf(const std::string& path) const;

  // Paths that refuse writing (EACCES), as described above.
  std::set<std::string> read_only;

  // Owners: the user the program runs as (a file of its own is told as
  // owned by the runner), and each user's groups, primary first, for
  // UserMayRead. A node belongs to the runner when it is made (group: the
  // runner's number too), and "/" to root.
  std::uint32_t runner = 0;
  std::map<std::uint32_t, std::vector<std::uint32_t>> groups_of;
  // The node at `path`, to give it an owner, a group or permissions.
  Node& NodeAt(const std::string& path) { return *Find(path); }

  // One line per call, in order: the call's name and the path (for a copy,
  // "copy <from> -> <to>"). Open files log read, write, truncate, info, size,
  // lease, carry-over and close; open folders log list (of the folder),
  // can-open, why-refused, attributes and sub-folder (of the entry).
  const std::vector<std::string>& log() const { return log_; }
  void ClearLog() { log_.clear(); }
  // The logged lines of the calls that change a file or folder, or open one
  // to change it: open-update, open-write, create-result, name-result, write,
  // truncate, create-folder, carry-over.
  std::vector<std::string> LoggedWrites() const;
  void Log(const std::string& line) { log_.push_back(line); }  // for the open files and folders

  // The helpers of the open files and folders, not logged.
  // What is at `path`, or null; a final "/" finds only a folder.
  std::shared_ptr<Node> Find(const std::string& path) const;
  bool IsReadOnly(const std::string& path) const;
  FileInfo InfoOf(const Node& node) const;
  int AttributesOf(const std::string& path, const Node& node) const;
  // The entries of the folder at `path`, in the order of their names.
  std::vector<DirectoryEntry> EntriesOf(const std::string& path) const;

  std::optional<FileInfo> Stat(const std::string& path) override;
  std::unique_ptr<File> OpenForReading(const std::string& path) override;
  std::unique_ptr<File> OpenForUpdate(const std::string& path) override;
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
  std::shared_ptr<Node> NewNode(bool folder);
  // The folder a new entry at `path` goes into, or a write-stage failure.
  void CheckNewEntryFolder(const std::string& path, const std::string& action) const;

  std::map<std::string, std::shared_ptr<Node>> nodes_;  // by path without a final "/"
  std::uint64_t next_id_ = 1;
  std::vector<std::string> log_;
};

}  // namespace tailsweep
