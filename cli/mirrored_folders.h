// The folders below an output folder that mirror a source tree, made as a
// recursive copy makes them: only when a result goes there, each with the
// permissions of its source folder. The output folder is held open and each
// folder below it is entered from its parent without following links, so
// nothing is ever created or reached outside the output folder, even when a
// folder on the way is swapped during the run.
#pragma once

#include <memory>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include "engine/port/file_system.h"

namespace tailsweep::cli {

class MirroredFolders {
 public:
  // Opens the output folder `output_root` (without a final "/"); throws
  // when it is not an existing folder (FileSystem::OpenOutputFolder).
  MirroredFolders(FileSystem& fs, const std::string& output_root)
      : fs_(fs), root_(fs.OpenOutputFolder(output_root)) {}
  // The same output folder, still open, with no folders below it known yet:
  // each thread of a run keeps its own.
  MirroredFolders(FileSystem& fs, std::shared_ptr<OutputFolder> root)
      : fs_(fs), root_(std::move(root)) {}
  std::shared_ptr<OutputFolder> shared_root() const { return root_; }

  // The output folder itself, held open.
  OutputFolder& root() { return *root_; }

  // Makes sure the folder `relative` ("a/b"; empty for the output folder
  // itself) exists below the output folder, and returns it, held open. Each missing folder is
  // created with the permissions of the same folder below `source_root`, plus the owner's read,
  // write and search rights so that results can go in. A component that exists but is a link or not
  // a folder is never followed: it fails (write stage, other), naming `output` (the file the folder
  // is for) and the component.
  OutputFolder& Prepare(const std::string& source_root, const std::string& relative,
                        const std::string& output);

 private:
  FileSystem& fs_;
  std::shared_ptr<OutputFolder> root_;
  // The folders of the path last prepared, from the top ("a", "a/b"), held
  // open: the next file of the same folder, or of one beside it, needs no
  // new walk from the top.
  std::vector<std::pair<std::string, std::unique_ptr<OutputFolder>>> open_;
  std::unordered_set<std::string> ready_;  // relative folders known to exist
};

// `relative` split at its last "/": the folder part ("" when there is none).
std::string FolderOfRelativePath(const std::string& relative);

}  // namespace tailsweep::cli
