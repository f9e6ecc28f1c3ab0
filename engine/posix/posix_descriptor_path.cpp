/*
 * Reads where a descriptor leads from its /proc/self/fd link; a failed readlink gives an empty
 * string.
 */
#include "engine/posix/posix_descriptor_path.h"

#include <unistd.h>

namespace tailsweep {

std::string PathOfDescriptor(int fd) {
  std::string link = "/proc/self/fd/" + std::to_string(fd);
  std::string target(4096, '\0');
  for (;;) {
    ssize_t got = readlink(link.c_str(), target.data(), target.size());
    if (got < 0) return "";
    // A full buffer may hold a cut target, so it doubles and readlink reads again.
    if (static_cast<std::size_t>(got) < target.size()) {
      target.resize(static_cast<std::size_t>(got));
      return target;
    }
    target.resize(target.size() * 2);
  }
}

}  // namespace tailsweep
