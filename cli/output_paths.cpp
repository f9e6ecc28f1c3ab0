/*
 * Decides where --to writes each result. A file argument goes straight into the output folder
 * under its own name. A file found under a folder argument goes to the same relative path below
 * the output folder, whose intermediate folders MirroredFolders prepares. RelativePathBelow
 * derives that relative path by comparing prefixes and turns native separators into "/".
 * PathOfOutput spells the same destination as text without creating anything.
 */
#include "cli/output_paths.h"

#include "engine/port/path_rules.h"

namespace tailsweep::cli {

namespace {

// The output folder as results name it: without a final "/" ("/" stays).
std::string OutputRoot(const std::string& output_folder) {
  // "out/" becomes "out". When stripping leaves nothing, as for "/", the argument is returned as
  // given.
  std::string root = NormalizePath(WithoutFinalSeparators(output_folder));
  return root.empty() ? output_folder : root;
}

}  // namespace

OutputPaths::OutputPaths(FileSystem& fs, const std::string& output_folder, MissingFolders missing)
    : folders_(fs, ReachOutputFolder(fs, OutputRoot(output_folder), missing)) {}

OutputPlace OutputPaths::ForFile(const std::string& path) {
  return {folders_.root(), FileNameOfPath(path)};
}

std::optional<std::string> OutputPaths::PathOfOutput(const std::string* folder,
                                                     const std::string& path) const {
  const OutputFolder& root = *folders_.shared_root();
  // A null folder marks a file argument, which keeps only its file name.
  if (!folder) return root.PathOf(FileNameOfPath(path));
  std::optional<std::string> relative = RelativePathBelow(*folder, path);
  if (!relative) return std::nullopt;
  return NormalizePath(root.path() + "/" + *relative);
}

OutputPlace OutputPaths::ForFileInFolder(const std::string& folder, const std::string& path) {
  std::optional<std::string> relative = RelativePathBelow(folder, path);
  if (!relative)
    throw FileError(ErrorKind::kOther,
                    "Cannot place the result of \"" + path + "\": it is not below the folder \"" +
                        folder + "\".",
                    FileStage::kWrite);
  std::string output = NormalizePath(folders_.root().path() + "/" + *relative);
  // The relative path uses "/", so its file name is split on "/" rather than on the native
  // separator.
  OutputFolder& output_folder =
      folders_.Prepare(WithoutFinalSeparators(folder), FolderOfRelativePath(*relative), output);
  return {output_folder, FileNameOfPath(*relative, '/')};
}

std::optional<std::string> RelativePathBelow(const std::string& folder, const std::string& path) {
  // The walk names its files NormalizePath(folder + separator + relative),
  // with the native separator; the mirrored folders take "/".
  std::string prefix = NormalizePath(JoinPath(WithoutFinalSeparators(folder), ""));
  // "<=" rejects a path equal to the prefix, such as "T/" in "T", so the relative part is never
  // empty. The trailing separator in the prefix "T/" keeps "Tx/a.txt" from matching.
  if (path.size() <= prefix.size() || path.compare(0, prefix.size(), prefix) != 0)
    return std::nullopt;
  std::string relative = path.substr(prefix.size());
  for (char& c : relative)
    if (c == kNativeSeparator) c = '/';
  return relative;
}

}  // namespace tailsweep::cli
