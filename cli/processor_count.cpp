#include "cli/processor_count.h"

#include <sched.h>

#include <thread>

namespace tailsweep::cli {

int ProcessorsAvailable() {
  // A taskset or a container's limit narrows the set; the machine's count
  // would then start more workers than can run.
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof(set), &set) == 0) {
    int count = CPU_COUNT(&set);
    if (count > 0) return count;
  }
  unsigned count = std::thread::hardware_concurrency();
  return count > 0 ? static_cast<int>(count) : 1;
}

}  // namespace tailsweep::cli
