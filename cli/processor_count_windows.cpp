/*
 * On Windows, the processor count comes from the standard library's hint, and is at least one.
 */
#include <thread>

#include "cli/processor_count.h"

namespace tailsweep::cli {

int ProcessorsAvailable() {
  unsigned count = std::thread::hardware_concurrency();
  return count > 0 ? static_cast<int>(count) : 1;
}

}  // namespace tailsweep::cli
