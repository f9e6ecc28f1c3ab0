/*
 * Creates the output folders that mirror a source tree, one path component at a time from the
 * output folder down. It remembers each relative folder it has put in place, so a later call for
 * the same or a deeper folder skips it. A component that already exists is accepted only when it
 * is a real folder and not a link.
 */
#include "engine/mirrored_folders.h"

namespace tailsweep {

namespace {

constexpr std::uint32_t kOwnerAll = 0700;
constexpr std::uint32_t kWhenSourceUnknown = 0777;

// Avoids a doubled slash at the root: Below("/", "a") is "/a", and Below("/out", "a") is "/out/a".
std::string Below(const std::string& root, const std::string& relative) {
  return (root == "/" ? "" : root) + "/" + relative;
}

FileError NotAFolderOnTheWay(const std::string& output, const std::string& component,
                             bool is_link) {
  return FileError(
      error_number::kPathFileAccessError,
      "Cannot write \"" + output + "\": \"" + component + "\" is " +
          (is_link ? "a link, and results are never written through one." : "not a folder."),
      FileStage::kWrite);
}

}  // namespace

void MirroredFolders::Prepare(const std::string& source_root, const std::string& relative,
                              const std::string& output) {
  if (relative.empty() || ready_.count(relative)) return;
  // Each component in turn, from the output folder down.
  std::size_t end = 0;
  // For "a/b", the first pass finds the slash at 1 and takes "a". The next finds none, so substr
  // takes all of "a/b" and the loop ends.
  while (end != std::string::npos) {
    end = relative.find('/', end + 1);
    std::string part = relative.substr(0, end);
    if (ready_.count(part)) continue;
    std::string folder = Below(output_root_, part);
    std::optional<FileInfo> source = fs_.Stat(Below(source_root, part));
    std::uint32_t permissions = source && source->kind == FileKind::kFolder
                                    ? source->permissions & 0777
                                    : kWhenSourceUnknown;
    // A failed create is accepted only when a real folder already stands there. A component that
    // cannot be stat'ed is reported with the link message.
    if (!fs_.CreateFolder(folder, permissions | kOwnerAll)) {
      std::optional<FileInfo> there = fs_.Stat(folder);
      if (!there || there->is_link || there->kind != FileKind::kFolder)
        throw NotAFolderOnTheWay(output, folder, !there || there->is_link);
    }
    ready_.insert(part);
  }
}

std::string FolderOfRelativePath(const std::string& relative) {
  std::size_t slash = relative.rfind('/');
  return slash == std::string::npos ? "" : relative.substr(0, slash);
}

}  // namespace tailsweep
