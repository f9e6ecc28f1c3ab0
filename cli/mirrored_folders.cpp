/*
 * Creates a mirrored path one folder at a time, each opened from its parent, which is already
 * open. It remembers which folders are known to exist and keeps the open chain of the last path
 * prepared, so the next file in the same folder or a nearby one reuses that chain and does not
 * walk again from the output folder.
 */
#include "cli/mirrored_folders.h"

namespace tailsweep::cli {

namespace {

constexpr std::uint32_t kOwnerAll = 0700;
constexpr std::uint32_t kWhenSourceUnknown = 0777;

std::string Below(const std::string& root, const std::string& relative) {
  // Joining to the root "/" gives "/a" rather than "//a".
  return (root == "/" ? "" : root) + "/" + relative;
}

FileError NotAFolderOnTheWay(const std::string& output, const std::string& component,
                             bool is_link) {
  return FileError(
      ErrorKind::kOther,
      "Cannot write \"" + output + "\": \"" + component + "\" is " +
          (is_link ? "a link, and results are never written through one." : "not a folder."),
      FileStage::kWrite);
}

}  // namespace

OutputFolder& MirroredFolders::Prepare(const std::string& source_root, const std::string& relative,
                                       const std::string& output) {
  if (relative.empty()) return *root_;
  // Keep the open folders that lead to `relative`; enter the rest from there.
  while (!open_.empty() && relative != open_.back().first &&
         relative.compare(0, open_.back().first.size() + 1, open_.back().first + "/") != 0)
    open_.pop_back();
  std::size_t end = open_.empty() ? 0 : open_.back().first.size();
  // Example: with "a" and "a/b" open and `relative` "a/c/d", "a/b" is dropped and `end` starts at
  // 1. The loop enters "a/c" (name "c"), then "a/c/d" (name "d"), where find gives npos and the
  // loop stops.
  while (end != std::string::npos && (open_.empty() || open_.back().first != relative)) {
    end = relative.find('/', end + 1);
    std::string part = relative.substr(0, end);
    std::string name = part.substr(part.rfind('/') + 1);
    OutputFolder& parent = open_.empty() ? *root_ : *open_.back().second;
    if (!ready_.count(part)) {
      std::optional<FileInfo> source = fs_.Stat(Below(source_root, part));
      std::uint32_t permissions = source && source->kind == FileKind::kFolder
                                      ? source->permissions & 0777
                                      : kWhenSourceUnknown;
      parent.CreateFolder(name, permissions | kOwnerAll);  // false: there already
    }
    std::unique_ptr<OutputFolder> folder = parent.OpenSubFolder(name);
    if (!folder) {
      std::optional<FileInfo> there = parent.Stat(name);
      // An entry that is gone by the time of this Stat is reported as a link.
      throw NotAFolderOnTheWay(output, Below(root_->path(), part), !there || there->is_link);
    }
    ready_.insert(part);
    open_.emplace_back(part, std::move(folder));
  }
  return *open_.back().second;
}

std::string FolderOfRelativePath(const std::string& relative) {
  std::size_t slash = relative.rfind('/');
  return slash == std::string::npos ? "" : relative.substr(0, slash);
}

}  // namespace tailsweep::cli
