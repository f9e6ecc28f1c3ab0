/*
 * Builds the file list of git-driven runs and measures staged contents instead of files on the
 * disk. Tracked files are joined to their folder after the excludes are applied. Collect gives
 * each folder its own StagedContents and appends one Source for each file it appends. A file's
 * index in the list is therefore its index in sources_ for Check, and Check must be called only
 * with files from Collect.
 */
#include "cli/git_selection.h"

#include "cli/interruption.h"
#include "cli/standard_input.h"
#include "engine/port/path_rules.h"
#include "engine/port/platform_error.h"
#include "scan/folder_tree.h"

namespace tailsweep::cli {

// With folder "/r", "/r/sub/a" gives "sub/a"; a path equal to the folder gives "". Native
// separators become '/', and the leading slashes are dropped.
std::string PathBelow(const std::string& folder, const std::string& path) {
  std::string below = path.starts_with(folder) ? path.substr(folder.size()) : path;
  for (char& c : below)
    if (c == kNativeSeparator) c = '/';
  const std::size_t start = below.find_first_not_of('/');
  return start == std::string::npos ? "" : below.substr(start);
}

void CollectTrackedFiles(const std::string& folder, const PathGlobs& excludes,
                         std::vector<std::string>& files) {
  for (const std::string& tracked : TrackedFiles(folder))
    if (!excludes.LeavesOutFile(tracked)) files.push_back(FilePathInFolder(folder, tracked));
}

StagedChecks::StagedChecks() = default;
StagedChecks::~StagedChecks() = default;

void StagedChecks::Collect(const std::string& folder, const PathGlobs& excludes, CliWalkHost& host,
                           std::vector<std::string>& files) {
  // This folder's reader sits at this index, and every Source from this call records it.
  const std::size_t folder_index = contents_.size();
  contents_.push_back(std::make_unique<StagedContents>(folder));
  for (const StagedFile& staged : StagedFiles(folder)) {
    if (excludes.LeavesOutFile(staged.path)) continue;
    const std::string path = FilePathInFolder(folder, staged.path);
    if (staged.IsLink() || staged.IsSubmodule()) {
      // Each skip prints one line through the host and counts in its messages.
      host.Skipped(path, staged.IsLink() ? "it is staged as a symbolic link, not a file"
                                         : "it is staged as a submodule, not a file");
      continue;
    }
    files.push_back(path);
    sources_.push_back({folder_index, staged.blob});
  }
}

// `file` is an index in the order Collect appended; any other index makes at() throw
// std::out_of_range, which is not caught here.
FileOutcome StagedChecks::Check(std::size_t file, bool binary, const FinalBreak& policy) {
  const Source& source = sources_.at(file);
  StagedContents& contents = *contents_[source.folder];
  try {
    contents.Open(source.blob);
    StreamOutcome stream = MeasureStream(
        [&contents](char* buffer, std::size_t size) { return contents.Read(buffer, size); }, binary,
        [] { return StopRequestedBy() != 0; }, policy);
    // No file on the disk: nothing for --dry-run to meet again.
    const FileIdentity none = FileIdentity::Unknown(0);
    // A non-text object is reported as such only when binary files were not asked for.
    if (!stream.text && !binary) return {FileOutcome::Kind::kNotText, 0, "", none};
    return {stream.removed == 0 && stream.added == 0 ? FileOutcome::Kind::kUnchanged
                                                     : FileOutcome::Kind::kTrimmed,
            stream.removed, "", none, stream.added};
  } catch (const GitError& e) {
    // A failure keeps only its description; the identity is left default.
    return {FileOutcome::Kind::kFailed, 0, e.what(), {}};
  } catch (const PlatformError& e) {
    return {FileOutcome::Kind::kFailed, 0, e.description(), {}};
  }
}

}  // namespace tailsweep::cli
