#include "cli/output_paths.h"

#include "commands/removal_run.h"
#include "engine/path_rules.h"

namespace tailsweep::cli {

OutputPaths::OutputPaths(FileSystem& fs, const std::string& output_folder)
    : root_(WithoutFinalSeparators(output_folder)), folders_(fs, root_) {}

std::string OutputPaths::ForFile(const std::string& path) const {
  return OutputPathInFolder(root_, path);
}

std::string OutputPaths::ForFileInFolder(const std::string& folder, const std::string& path) {
  std::optional<std::string> relative = RelativePathBelow(folder, path);
  if (!relative)
    throw FileError(error_number::kPathFileAccessError,
                    "Cannot place the result of \"" + path + "\": it is not below the folder \"" +
                        folder + "\".",
                    FileStage::kWrite);
  std::string output = NormalizePath(root_ + "/" + *relative);
  folders_.Prepare(WithoutFinalSeparators(folder), FolderOfRelativePath(*relative), output);
  return output;
}

std::optional<std::string> RelativePathBelow(const std::string& folder, const std::string& path) {
  // The walk names its files NormalizePath(folder + "/" + relative).
  std::string prefix = NormalizePath(WithoutFinalSeparators(folder) + "/");
  if (path.size() <= prefix.size() || path.compare(0, prefix.size(), prefix) != 0)
    return std::nullopt;
  return path.substr(prefix.size());
}

}  // namespace tailsweep::cli
