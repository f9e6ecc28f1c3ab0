// Where --to writes each result, as a recursive copy does: a file given
// directly goes to OUT/name; a file found in a folder argument goes to the
// same relative path below OUT, whose folders are created as they are
// needed (cli/mirrored_folders.h).
#pragma once

#include <optional>
#include <string>

#include "cli/mirrored_folders.h"
#include "engine/output_folder.h"

namespace tailsweep::cli {

// Where one result goes: the entry `name` of an open output folder.
struct OutputPlace {
  OutputFolder& folder;
  std::string name;
};

class OutputPaths {
 public:
  // Opens the output folder, which is held open for the whole run, by the
  // rule of engine/output_folder.h (making it and its missing parents with
  // kMake); throws when it cannot be reached.
  OutputPaths(FileSystem& fs, const std::string& output_folder,
              MissingFolders missing = MissingFolders::kRefuse);

  // Paths into the same open output folder, for another thread: the folders
  // below it that each keeps open are its own.
  OutputPaths ForAnotherThread(FileSystem& fs) const { return OutputPaths(fs, folders_); }

  // The path of the output of `path` (found in the folder argument
  // `folder`, or a file argument when null), without making anything; none
  // when it has no place.
  std::optional<std::string> PathOfOutput(const std::string* folder, const std::string& path) const;

  // The output of the file argument `path`: OUT/name.
  OutputPlace ForFile(const std::string& path);

  // The output of `path`, found by walking the folder argument `folder`,
  // with its folders made ready. Fails (write stage) when a folder on the
  // way cannot be made, or is a link or a file.
  OutputPlace ForFileInFolder(const std::string& folder, const std::string& path);

 private:
  OutputPaths(FileSystem& fs, const MirroredFolders& sharing)
      : folders_(fs, sharing.shared_root()) {}

  MirroredFolders folders_;
};

// The part of `path` below `folder`, for a path as the folder walk spells it,
// with "/" between its names on every platform ("a/b.txt" for "T/a/b.txt" in
// "T", and for "C:\T\a\b.txt" in "C:\T"); none when `path` is not below it.
std::optional<std::string> RelativePathBelow(const std::string& folder, const std::string& path);

}  // namespace tailsweep::cli
