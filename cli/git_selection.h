// The files --exclude, --git and --staged take from a folder argument.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "cli/cli_walk_host.h"
#include "cli/file_outcome.h"
#include "cli/git_files.h"
#include "engine/final_break.h"
#include "scan/path_globs.h"

namespace tailsweep::cli {

// `path`, found below the folder argument `folder`, as --exclude sees it:
// relative to the folder, parts joined by "/".
std::string PathBelow(const std::string& folder, const std::string& path);

// Appends to `files` the files git tracks below `folder` that `excludes`
// leave in, under their paths. Throws GitError.
void CollectTrackedFiles(const std::string& folder, const PathGlobs& excludes,
                         std::vector<std::string>& files);

// The files staged below folder arguments, checked in their staged contents.
class StagedChecks {
 public:
  StagedChecks();
  ~StagedChecks();

  // Appends to `files` the files staged below `folder` that `excludes` leave
  // in, under their paths. One staged as a link or a submodule is not a file
  // to check: it is told on `host` (trouble) and left out. Throws GitError.
  void Collect(const std::string& folder, const PathGlobs& excludes, CliWalkHost& host,
               std::vector<std::string>& files);

  // Checks the staged contents of the `file`th file collected, as standard
  // input is checked.
  FileOutcome Check(std::size_t file, bool binary, const FinalBreak& policy = {});

 private:
  struct Source {
    std::size_t folder;
    std::string blob;
  };
  std::vector<std::unique_ptr<StagedContents>> contents_;  // one per folder
  std::vector<Source> sources_;                            // one per file
};

}  // namespace tailsweep::cli
