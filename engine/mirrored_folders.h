// The folders below an output folder that mirror a source tree, made as a
// recursive copy makes them: only when a result goes there, each with the
// permissions of its source folder. Nothing is ever created or reached
// outside the output folder.
#pragma once

#include <string>
#include <unordered_set>

#include "engine/file_system.h"

namespace tailsweep {

class MirroredFolders {
 public:
  // REQUIRES: `output_root` is an existing folder, without a final "/".
  MirroredFolders(FileSystem& fs, std::string output_root)
      : fs_(fs), output_root_(std::move(output_root)) {}

  // Makes sure the folder `relative` ("a/b"; empty for the output folder
  // itself) exists below the output folder. Each missing folder is created
  // with the permissions of the same folder below `source_root`, plus the
  // owner's read, write and search rights so that results can go in. A
  // component that exists but is a link or not a folder is never followed:
  // it fails (write stage, 75), naming `output` (the file the folder is for)
  // and the component.
  void Prepare(const std::string& source_root, const std::string& relative,
               const std::string& output);

 private:
  FileSystem& fs_;
  std::string output_root_;
  std::unordered_set<std::string> ready_;  // relative folders known to be in place
};

// `relative` split at its last "/": the folder part ("" when there is none).
std::string FolderOfRelativePath(const std::string& relative);

}  // namespace tailsweep
