// Patterns on paths below a folder, as .gitignore writes them (the command
// line's --exclude):
//   - "/" separates folders; a path is matched as the bytes it is, letters
//     with their case;
//   - "*" matches any run of characters but "/", "?" one character but "/",
//     "[abc]", "[a-z]" and "[!a-z]" one character of the set or outside it;
//   - "**" as a whole part: a leading "**/" matches in every folder, "/**/"
//     matches zero or more folders, a final "/**" everything inside;
//   - a pattern without a "/" (but a final one) matches a name at any depth;
//     one with a "/" at its start or in its middle matches from the folder
//     itself (a leading "/" only says so);
//   - a final "/" matches only folders.
// There is no "!" to take a path back and no "\" escape ("[*]" matches "*").
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tailsweep {

class PathGlob {
 public:
  explicit PathGlob(std::string_view pattern);

  // `path`: below the folder, parts joined by "/", without a leading "/".
  bool Matches(std::string_view path, bool is_folder) const;

 private:
  std::vector<std::string> parts_;
  bool anywhere_ = false;  // no "/" in the pattern: the last part of the path
  bool folders_only_ = false;
};

// Several patterns, any of which leaves a path out.
class PathGlobs {
 public:
  PathGlobs() = default;
  explicit PathGlobs(const std::vector<std::string>& patterns);

  bool empty() const { return globs_.empty(); }

  // Whether `path` itself is left out.
  bool Matches(std::string_view path, bool is_folder) const;

  // Whether the file at `path` is left out, itself or by a folder above it
  // (for lists of files that no walk has pruned).
  bool LeavesOutFile(std::string_view path) const;

 private:
  std::vector<PathGlob> globs_;
};

}  // namespace tailsweep
