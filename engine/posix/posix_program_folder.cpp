/*
 * The running executable's folder, from the /proc/self/exe link up to its last slash; "." when
 * unreadable or without a slash.
 */
#include <unistd.h>

#include <climits>

#include "engine/port/program_folder.h"

namespace tailsweep {

std::string ProgramFolder() {
  char path[PATH_MAX + 1];
  ssize_t length = readlink("/proc/self/exe", path, PATH_MAX);
  if (length <= 0) return ".";
  std::string executable(path, static_cast<size_t>(length));
  size_t slash = executable.rfind('/');
  return slash == std::string::npos ? "." : executable.substr(0, slash);
}

}  // namespace tailsweep
