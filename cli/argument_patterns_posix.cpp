/*
 * Returns the arguments unchanged, because a POSIX shell has already expanded them.
 */
#include "cli/argument_patterns.h"

namespace tailsweep::cli {

std::vector<std::string> ExpandedPathArguments(const std::vector<std::string>& paths) {
  return paths;
}

}  // namespace tailsweep::cli
