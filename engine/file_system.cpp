#include "engine/file_system.h"

namespace tailsweep {

bool FileSystem::IsFolder(const std::string& path) { return IdentityOfFolder(path).has_value(); }

bool FileSystem::PathExists(const std::string& path) {
  // The wildcard characters never name a file where the rule comes from.
  if (path.empty() || path.find_first_of("*?") != std::string::npos) return false;
  return Stat(path).has_value();
}

#ifndef _WIN32  // Windows, where "\" and drive roots count: windows_file_system.cpp
std::string FolderOfPath(const std::string& path) {
  std::size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}
#endif

}  // namespace tailsweep
