/*
 * Keeps a whole file system in memory for tests. A map runs from normalized path keys to shared
 * nodes holding a folder flag, bytes, an id, permissions, owner, group and a change counter.
 * MemoryFile handles hold their node directly, while MemoryFolder handles keep only a path and
 * look nodes up through Find on each call. Most calls append a line to the log, which LoggedWrites
 * filters down to the calls that change state. Failures are FileError or PlatformError values
 * built from errno, with the kinds a disk would give. A result file's node stays outside the map
 * until NameResultFile puts it under its path.
 */
#include "testsupport/memory_file_system.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace tailsweep {

namespace {

using Node = MemoryFileSystem::Node;

// The map's key: runs of "/" as one, no final "/" but on the root.
std::string KeyOf(const std::string& path) {
  std::string key;
  for (char c : path)
    if (c != '/' || key.empty() || key.back() != '/') key += c;
  if (key.size() > 1 && key.back() == '/') key.pop_back();
  return key;
}

std::string ParentOf(const std::string& key) {
  std::size_t slash = key.rfind('/');
  // Examples: "/a/b" gives "/a", "/a" gives "/", and "a" gives "". AddFolder stops its recursion
  // on "" and "/".
  if (slash == std::string::npos) return "";
  return slash == 0 ? "/" : key.substr(0, slash);
}

std::string Join(const std::string& folder, const std::string& name) {
  // Avoids a doubled slash when the folder is "/".
  return !folder.empty() && folder.back() == '/' ? folder + name : folder + "/" + name;
}

FileError Failure(int errno_value, const std::string& action, const std::string& path,
                  FileStage stage) {
  return FileError(ErrorFromErrno(errno_value, action, path), stage);
}

// A folder to list that is not there: a path not found, as on disk.
PlatformError MissingFolder(const std::string& action, const std::string& path) {
  PlatformError error = ErrorFromErrno(ENOENT, action, path);
  // Keeps the errno description and cause but reports the kind as path-not-found.
  return PlatformError(ErrorKind::kPathNotFound, error.description(), error.cause(), path);
}

// A handle over a shared node: writes go straight into the node, so every handle on the same node
// sees them, and the node lives as long as any handle even when the map no longer holds it.
class MemoryFile : public File {
 public:
  MemoryFile(MemoryFileSystem& fs, std::shared_ptr<Node> node, std::string path, bool writable)
      : fs_(fs), node_(std::move(node)), path_(std::move(path)), writable_(writable) {}

  const std::string& path() const override { return path_; }
  Node& node() { return *node_; }
  std::shared_ptr<Node> shared_node() const { return node_; }
  // A result file waits for its name; named, it is an ordinary file.
  bool unnamed = false;

  FileInfo Info() override {
    fs_.Log("info " + path_);
    return fs_.InfoOf(*node_);
  }
  std::uint64_t CurrentSize() override {
    fs_.Log("size " + path_);
    return node_->bytes.size();
  }
  std::size_t ReadAt(std::uint64_t offset, char* buffer, std::size_t size) override {
    fs_.Log("read " + path_);
    const std::string& bytes = node_->bytes;
    if (offset >= bytes.size()) return 0;
    // Clamped at the end: with 10 bytes, offset 7 and size 8, it copies 3.
    std::size_t n = std::min<std::size_t>(size, bytes.size() - static_cast<std::size_t>(offset));
    std::memcpy(buffer, bytes.data() + offset, n);
    return n;
  }
  void Write(std::string_view bytes) override {
    fs_.Log("write " + path_);
    if (!writable_) throw Failure(EBADF, "write", path_, FileStage::kWrite);
    std::string& content = node_->bytes;
    // Writes from this handle's own position, which starts at 0 for each handle; growth pads with
    // null bytes before the overwrite.
    if (content.size() < position_ + bytes.size()) content.resize(position_ + bytes.size());
    content.replace(position_, bytes.size(), bytes);
    position_ += bytes.size();
    // InfoOf reports this counter as the change time, so each write, truncate or AddFile shows as
    // a change.
    ++node_->changes;
  }
  void WriteAt(std::uint64_t offset, std::string_view bytes) override {
    fs_.Log("write " + path_);
    if (!writable_) throw Failure(EBADF, "write", path_, FileStage::kWrite);
    std::string& content = node_->bytes;
    // A write past the end leaves a gap filled with null bytes; unlike Write, it does not move
    // position_.
    if (content.size() < offset + bytes.size()) content.resize(offset + bytes.size());
    content.replace(offset, bytes.size(), bytes);
    ++node_->changes;
  }
  void Truncate(std::uint64_t size) override {
    fs_.Log("truncate " + path_);
    if (!writable_) throw Failure(EBADF, "shorten", path_, FileStage::kWrite);
    node_->bytes.resize(static_cast<std::size_t>(size));
    ++node_->changes;
  }
  Lease TakeWriteLease() override {
    fs_.Log("lease " + path_);
    // Never grants a lease, so callers always take their path for when no lease is available.
    return Lease::kUnavailable;
  }
  bool CarryOverTo(File& replacement) override {
    fs_.Log("carry-over " + path_ + " -> " + replacement.path());
    auto* other = dynamic_cast<MemoryFile*>(&replacement);
    if (!other) return false;
    // Only permissions are carried over, and only to another memory file.
    other->node().permissions = node_->permissions;
    return true;
  }
  void Close() override { fs_.Log("close " + path_); }

 private:
  MemoryFileSystem& fs_;
  std::shared_ptr<Node> node_;
  std::string path_;
  bool writable_;
  std::size_t position_ = 0;
};

class MemoryFolder : public Folder {
 public:
  MemoryFolder(MemoryFileSystem& fs, std::string path, FolderIdentity identity)
      : fs_(fs), path_(std::move(path)), identity_(identity) {}

  const std::string& path() const override { return path_; }
  FolderIdentity Identity() const override { return identity_; }

  std::vector<DirectoryEntry> Entries() override {
    fs_.Log("list " + path_);
    // The folder handle stores only its path, so it lists whatever is there now; a missing path,
    // or a file at that path, raises path-not-found.
    auto node = fs_.Find(path_);
    if (!node || !node->folder) throw MissingFolder("list", path_);
    return fs_.EntriesOf(path_);
  }
  bool CanOpenFile(const DirectoryEntry& entry) override {
    fs_.Log("can-open " + Join(path_, entry.name));
    auto node = fs_.Find(Join(path_, entry.name));
    return node && !node->folder;
  }
  std::string WhyFileIsRefused(const DirectoryEntry& entry) override {
    fs_.Log("why-refused " + Join(path_, entry.name));
    // Gives no reason: an empty string.
    return "";
  }
  int FileAttributes(const DirectoryEntry& entry) override {
    std::string path = Join(path_, entry.name);
    fs_.Log("attributes " + path);
    auto node = fs_.Find(path);
    if (!node) throw ErrorFromErrno(ENOENT, "read the attributes of", path);
    return fs_.AttributesOf(path, *node);
  }
  std::optional<FolderFacts> SubFolder(const DirectoryEntry& entry) override {
    std::string path = Join(path_, entry.name);
    fs_.Log("sub-folder " + path);
    auto node = fs_.Find(path);
    if (!node || !node->folder) return std::nullopt;
    // Device 1 plus the node id, the same identity that OpenFolder and IdentityOfFolder give, so
    // sub-folder facts and opened folders compare equal.
    return FolderFacts{FolderIdentity{1, node->id}, fs_.AttributesOf(path, *node)};
  }
  // Memory holds no links: what lies below is reached by its path.
  std::unique_ptr<Folder> OpenBelow(const std::string& relative, bool) override {
    return fs_.OpenFolder(Join(path_, relative));
  }
  std::unique_ptr<File> OpenFile(const std::string& name, bool for_update, bool) override {
    std::string path = Join(path_, name);
    // The follow-link flag is ignored; the open goes through the file system's own calls, so it is
    // logged and checked as a direct open by path would be.
    return for_update ? fs_.OpenForUpdate(path) : fs_.OpenForReading(path);
  }
  std::optional<LinkFacts> Link(const DirectoryEntry&) override { return std::nullopt; }

 private:
  MemoryFileSystem& fs_;
  std::string path_;
  FolderIdentity identity_;
};

}  // namespace

// The root exists from the start, so AddFolder's recursion and CheckNewEntryFolder always find it.
MemoryFileSystem::MemoryFileSystem() { nodes_["/"] = NewNode(true); }

std::shared_ptr<Node> MemoryFileSystem::NewNode(bool folder) {
  auto node = std::make_shared<Node>();
  node->folder = folder;
  // Ids come from a counter and are never reused; the same id serves as both file and folder
  // identity.
  node->id = next_id_++;
  node->permissions = folder ? 0755 : 0644;
  node->owner = runner;  // made by the program, or by the test as that user
  node->group = runner;
  return node;
}

void MemoryFileSystem::AddFolder(const std::string& path) {
  std::string key = KeyOf(path);
  // Creates missing ancestors first, by recursion, so adding "/a/b/c" makes "/a" and "/a/b" as
  // needed.
  if (key.empty() || key == "/") return;
  AddFolder(ParentOf(key));
  // An existing folder is kept as it is; an existing file at the key is an error in the test's
  // setup.
  auto& node = nodes_[key];
  if (!node) node = NewNode(true);
  if (!node->folder) throw std::logic_error("A file is in the way of the folder " + key);
}

void MemoryFileSystem::AddFile(const std::string& path, const std::string& bytes) {
  std::string key = KeyOf(path);
  AddFolder(ParentOf(key));
  auto& node = nodes_[key];
  // An existing file keeps its node, id and permissions; only its bytes are replaced and its
  // change counter bumped.
  if (!node) node = NewNode(false);
  if (node->folder) throw std::logic_error("A folder is in the way of the file " + key);
  node->bytes = bytes;
  ++node->changes;
}

bool MemoryFileSystem::Exists(const std::string& path) const { return Find(path) != nullptr; }

const std::string& MemoryFileSystem::ContentOf(const std::string& path) const {
  auto node = Find(path);
  if (!node || node->folder) throw std::out_of_range("No file at " + path);
  return node->bytes;
}

std::shared_ptr<Node> MemoryFileSystem::Find(const std::string& path) const {
  auto it = nodes_.find(KeyOf(path));
  if (it == nodes_.end()) return nullptr;
  // KeyOf drops a final slash, so the request for a folder is read from the raw path: "/f/" on a
  // file finds nothing, as on disk.
  bool as_folder = !path.empty() && path.back() == '/';
  if (as_folder && !it->second->folder) return nullptr;
  return it->second;
}

bool MemoryFileSystem::IsReadOnly(const std::string& path) const {
  std::string key = KeyOf(path);
  // Compared by key, so "/a//b/" in read_only matches "/a/b".
  for (const std::string& p : read_only)
    if (KeyOf(p) == key) return true;
  return false;
}

FileInfo MemoryFileSystem::InfoOf(const Node& node) const {
  FileInfo info;
  info.kind = node.folder ? FileKind::kFolder : FileKind::kRegular;
  info.identity = FileIdentity{1, node.id};
  info.size = node.bytes.size();
  info.permissions = node.permissions;
  info.change_time_ns = node.changes;
  info.owner = node.owner;
  info.group = node.group;
  info.owned_by_runner = node.owner == runner;
  return info;
}

bool MemoryFileSystem::UserMayRead(std::uint32_t user, const FileInfo& info) {
  // An owner is judged by the owner bits alone, as in POSIX: with permissions 0044, the owner may
  // not read although everyone else may.
  if (user == info.owner) return (info.permissions & 0400) != 0;
  // Indexing inserts an empty group list for an unknown user, who then counts as a member of no
  // group and is judged by the other bits.
  const std::vector<std::uint32_t>& groups = groups_of[user];
  bool member = std::find(groups.begin(), groups.end(), info.group) != groups.end();
  return (info.permissions & (member ? 0040u : 0004u)) != 0;
}

int MemoryFileSystem::AttributesOf(const std::string& path, const Node& node) const {
  std::string key = KeyOf(path);
  EntryFacts facts;
  facts.folder = node.folder;
  facts.regular_file = !node.folder;
  // Hidden as on Linux, whatever the platform the tests run on.
  facts.hidden_name = key.size() > 1 && key[key.rfind('/') + 1] == '.';
  facts.writable = !IsReadOnly(path);
  return AttributeWord(facts);
}

std::vector<DirectoryEntry> MemoryFileSystem::EntriesOf(const std::string& folder) const {
  std::string key = KeyOf(folder);
  std::vector<DirectoryEntry> entries;
  for (const auto& [path, node] : nodes_) {
    // Scans the whole map. ParentOf("/") is "/", so without the equality test the root would list
    // itself.
    if (path == key || ParentOf(path) != key) continue;
    entries.push_back(
        {path.substr(path.rfind('/') + 1), node->folder ? EntryKind::kFolder : EntryKind::kFile});
  }
  return entries;
}

std::vector<std::string> MemoryFileSystem::LoggedWrites() const {
  static const char* const kWritingCalls[] = {"open-update ",   "open-write ", "create-result ",
                                              "name-result ",   "write ",      "truncate ",
                                              "create-folder ", "carry-over "};
  std::vector<std::string> writes;
  for (const std::string& line : log_)
    for (const char* call : kWritingCalls)
      if (line.rfind(call, 0) == 0) writes.push_back(line);
  return writes;
}

std::optional<FileInfo> MemoryFileSystem::Stat(const std::string& path) {
  Log("stat " + path);
  auto node = Find(path);
  if (!node) return std::nullopt;
  return InfoOf(*node);
}

namespace {

// The regular file at `path` for opening, or the failure of `stage`.
std::shared_ptr<Node> FileToOpen(const MemoryFileSystem& fs, const std::string& path,
                                 FileStage stage) {
  auto node = fs.Find(path);
  if (!node) throw Failure(ENOENT, "open", path, stage);
  // As on disk: a folder read as a file is no file of that name.
  if (node->folder)
    throw FileError(
        PlatformError(stage == FileStage::kRead ? ErrorKind::kNotFound : ErrorKind::kNotRegularFile,
                      ErrorFromErrno(EISDIR, "open", path).description(), std::strerror(EISDIR),
                      path),
        stage);
  return node;
}

}  // namespace

std::unique_ptr<File> MemoryFileSystem::OpenForReading(const std::string& path) {
  Log("open-read " + path);
  return std::make_unique<MemoryFile>(*this, FileToOpen(*this, path, FileStage::kRead), path,
                                      false);
}

std::unique_ptr<File> MemoryFileSystem::OpenForUpdate(const std::string& path) {
  Log("open-update " + path);
  // Existence is checked at the read stage first; only then does a read-only path fail at the
  // write stage.
  auto node = FileToOpen(*this, path, FileStage::kRead);
  if (IsReadOnly(path)) throw Failure(EACCES, "write", path, FileStage::kWrite);
  return std::make_unique<MemoryFile>(*this, node, path, true);
}

std::unique_ptr<File> MemoryFileSystem::OpenExistingForWriting(const std::string& path) {
  Log("open-write " + path);
  auto node = FileToOpen(*this, path, FileStage::kWrite);
  if (IsReadOnly(path)) throw Failure(EACCES, "write", path, FileStage::kWrite);
  return std::make_unique<MemoryFile>(*this, node, path, true);
}

void MemoryFileSystem::CheckNewEntryFolder(const std::string& path,
                                           const std::string& action) const {
  // The new entry's parent must exist, be a folder and not be listed as read-only.
  std::string folder = ParentOf(KeyOf(path));
  auto node = Find(folder);
  if (!node) throw Failure(ENOENT, action, path, FileStage::kWrite);
  if (!node->folder) throw Failure(ENOTDIR, action, path, FileStage::kWrite);
  if (IsReadOnly(folder)) throw Failure(EACCES, action, path, FileStage::kWrite);
}

std::unique_ptr<File> MemoryFileSystem::CreateResultFile(const std::string& output_path,
                                                         const FileInfo* like,
                                                         std::uint32_t permissions) {
  Log("create-result " + output_path);
  CheckNewEntryFolder(output_path, "create");
  auto node = NewNode(false);
  // The `like` permissions are taken whole; otherwise they are masked to 0777, so 04755 becomes
  // 0755.
  node->permissions = like ? like->permissions : permissions & 0777;
  auto file = std::make_unique<MemoryFile>(*this, node, output_path, true);
  // The node is not in the map yet, so Stat, Find and listings do not see it until it is named.
  file->unnamed = true;
  return file;
}

void MemoryFileSystem::NameResultFile(File& result, NameMode mode) {
  Log("name-result " + result.path());
  auto* file = dynamic_cast<MemoryFile*>(&result);
  if (!file || !file->unnamed)
    throw std::logic_error("This file was not created as a result file.");
  CheckNewEntryFolder(file->path(), "create");
  auto& there = nodes_[KeyOf(file->path())];
  // With kNew, any existing entry refuses the name; with other modes, an existing file is replaced
  // but a folder never is. Handles already open on the old node keep the old node.
  if (there && (mode == NameMode::kNew || there->folder))
    throw Failure(EEXIST, "create", file->path(), FileStage::kWrite);
  there = file->shared_node();
  file->unnamed = false;
}

bool MemoryFileSystem::CreateFolder(const std::string& path, std::uint32_t permissions) {
  Log("create-folder " + path);
  // Anything already at the path, even a file, gives false without an error.
  if (Find(path)) return false;
  CheckNewEntryFolder(path, "create");
  auto node = NewNode(true);
  // Folders keep the special bits (07777), while result files are masked to 0777.
  node->permissions = permissions & 07777;
  nodes_[KeyOf(path)] = node;
  return true;
}

void MemoryFileSystem::CopyRange(File& from, std::uint64_t offset, std::uint64_t length, File& to) {
  Log("copy " + from.path() + " -> " + to.path());
  // There is no kernel copy here: CopyByReading does the work through the two handles.
  CopyByReading(from, offset, length, to);
}

std::unique_ptr<OutputFolder> MemoryFileSystem::OpenOutputFolder(const std::string& path) {
  Log("open-output-folder " + path);
  return FileSystem::OpenOutputFolder(path);
}

std::unique_ptr<Folder> MemoryFileSystem::OpenFolder(const std::string& path) {
  Log("open-folder " + path);
  // Looks up the key directly instead of through Find, so a missing path and a file at the path
  // give different errors.
  auto node = nodes_.count(KeyOf(path)) ? nodes_.at(KeyOf(path)) : nullptr;
  if (!node) throw MissingFolder("open", path);
  if (!node->folder) throw ErrorFromErrno(ENOTDIR, "open", path);
  // The handle keeps the path as the caller spelled it; later Joins build on that spelling.
  return std::make_unique<MemoryFolder>(*this, path, FolderIdentity{1, node->id});
}

std::optional<FolderIdentity> MemoryFileSystem::IdentityOfFolder(const std::string& path) {
  Log("folder-identity " + path);
  auto node = Find(path);
  if (!node || !node->folder) return std::nullopt;
  return FolderIdentity{1, node->id};
}

std::string MemoryFileSystem::WhyNotAFolder(const std::string& path) {
  Log("why-not-folder " + path);
  auto node = nodes_.count(KeyOf(path)) ? nodes_.at(KeyOf(path)) : nullptr;
  if (!node) return std::strerror(ENOENT);
  // An empty string means the path is a folder.
  return node->folder ? "" : std::strerror(ENOTDIR);
}

int MemoryFileSystem::AttributesOfPath(const std::string& path) {
  Log("attributes " + path);
  auto node = nodes_.count(KeyOf(path)) ? nodes_.at(KeyOf(path)) : nullptr;
  // An empty path fails as not found even if its key is in the map.
  if (!node || path.empty()) throw ErrorFromErrno(ENOENT, "read the attributes of", path);
  // A trailing slash on a file fails as not-a-folder, as on disk.
  if (!node->folder && path.back() == '/')
    throw ErrorFromErrno(ENOTDIR, "read the attributes of", path);
  return AttributesOf(path, *node);
}

bool MemoryFileSystem::CanOpenAsFile(const std::string& path) {
  Log("can-open " + path);
  auto node = Find(path);
  return node && !node->folder;
}

}  // namespace tailsweep
