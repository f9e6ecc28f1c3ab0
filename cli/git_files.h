// What git knows of the files below a folder, asked of git itself (run with
// an argument vector, "git -C FOLDER ..."): the files it tracks, the files
// staged for the next commit and their staged contents. Git honours the
// GIT_DIR and GIT_INDEX_FILE a hook is given.
#pragma once

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace tailsweep::cli {

class ChildProcess;

// Git failed or could not be run: the folder, the command and git's words.
class GitError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The files git tracks below `folder`, relative to it, in git's order, each
// once: submodules (mode 160000) and symbolic links (120000) are left out.
std::vector<std::string> TrackedFiles(const std::string& folder);

// A file staged below a folder (added, copied, modified or changed in type).
struct StagedFile {
  std::string path;  // relative to the folder
  std::string mode;  // "100644", "100755", "120000" (a link), "160000" (a submodule)
  std::string blob;  // the staged object's id
  bool IsLink() const { return mode == "120000"; }
  bool IsSubmodule() const { return mode == "160000"; }
};

std::vector<StagedFile> StagedFiles(const std::string& folder);

// The staged contents, read one object after another through one
// "git cat-file --batch".
class StagedContents {
 public:
  explicit StagedContents(const std::string& folder);
  ~StagedContents();

  // Starts reading the object `blob`; returns its size.
  std::uint64_t Open(const std::string& blob);
  // The next bytes of the object opened, up to `size`; 0 at its end.
  std::size_t Read(char* buffer, std::size_t size);

 private:
  std::string folder_;
  std::unique_ptr<ChildProcess> git_;
  std::uint64_t left_ = 0;  // bytes of the open object not read yet
  bool open_ = false;
};

}  // namespace tailsweep::cli
