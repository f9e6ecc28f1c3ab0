// A fresh temporary folder per test, removed with everything in it afterwards.
#pragma once

#include <string>
#include <vector>

namespace tailsweep {

class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& path() const { return path_; }
  // path() + "/" + relative.
  std::string operator/(const std::string& relative) const;

  // Writes `bytes` to path()/relative, creating parent folders. Returns the full path.
  std::string WriteFile(const std::string& relative, const std::string& bytes) const;
  // Creates path()/relative and its parents. Returns the full path.
  std::string MakeFolder(const std::string& relative) const;

 private:
  std::string path_;
};

// `path` with every "/" made the platform's own separator (a backslash on
// Windows), as the folder walk spells the paths it finds.
std::string NativeSeparators(std::string path);

// The names in a folder, sorted, hidden ones included (so a left-over
// temporary file shows).
std::vector<std::string> NamesIn(const std::string& folder);

// The whole content of a file; throws std::runtime_error when it cannot be read.
std::string ReadWholeFile(const std::string& path);

}  // namespace tailsweep
