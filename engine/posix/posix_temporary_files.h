// Hidden temporary names in output folders (POSIX): a result that needs one
// (a replacement, or a system without nameless files) asks here first. Used
// only inside the POSIX implementation.
#pragma once

#include <chrono>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

namespace tailsweep {

class TemporaryNameFolders {
 public:
  // Call before a hidden temporary name is made beside `output_path`, in
  // the open folder `folder_fd` (whose path is `folder`).
  // Throws FileError (write stage) when the folder allows no removal
  // (append-only): the name could never be taken back. Removes the leftovers
  // of `output_path`'s name that runs which have ended left behind: regular
  // files of this user only, never through a link. A folder is read through
  // once a minute at most, not once per file.
  void Prepare(int folder_fd, const std::string& folder, const std::string& output_path);

 private:
  struct FolderState {
    std::chrono::steady_clock::time_point looked;
    bool append_only = false;
    std::vector<std::string> temporary_names;  // as found when looked through
  };
  FolderState* Look(int folder_fd, const std::string& folder);
  void RemoveLeftovers(int folder_fd, FolderState& state, const std::string& name);

  std::mutex mutex_;  // results written on several threads ask at once
  std::unordered_map<std::string, FolderState> folders_;
};

}  // namespace tailsweep
