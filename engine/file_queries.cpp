#include "engine/file_queries.h"

#include <sys/stat.h>

namespace tailsweep {

bool IsFolder(const std::string& path) {
  if (path.empty()) return false;
  struct stat info;
  return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool PathExists(const std::string& path) {
  // The wildcard characters never name a file where the rule comes from.
  if (path.empty() || path.find_first_of("*?") != std::string::npos) return false;
  struct stat info;
  return stat(path.c_str(), &info) == 0;
}

}  // namespace tailsweep
