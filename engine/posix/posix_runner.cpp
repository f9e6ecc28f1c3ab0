/*
 * Keeps the effective user id in an atomic, read once and reset to unknown in a fork child by an
 * atfork handler. Resolves a descriptor's path through its /proc/self/fd link.
 */
#include "engine/posix/posix_runner.h"

#include <pthread.h>
#include <unistd.h>

#include <atomic>
#include <mutex>

namespace tailsweep {

namespace {

constexpr long kUnknown = -1;
std::atomic<long> runner{kUnknown};

}  // namespace

uid_t RunnerId() {
  static std::once_flag registered;
  std::call_once(registered, [] { pthread_atfork(nullptr, nullptr, [] { runner = kUnknown; }); });
  long known = runner.load(std::memory_order_relaxed);
  if (known == kUnknown) {
    known = static_cast<long>(geteuid());
    runner.store(known, std::memory_order_relaxed);
  }
  return static_cast<uid_t>(known);
}

std::string PathOfDescriptor(int fd) {
  std::string link = "/proc/self/fd/" + std::to_string(fd);
  std::string target(4096, '\0');
  for (;;) {
    ssize_t got = readlink(link.c_str(), target.data(), target.size());
    if (got < 0) return "";
    // A result that fills the whole buffer may have been cut, so the buffer doubles (4096, 8192,
    // ...) and readlink is asked again.
    if (static_cast<std::size_t>(got) < target.size()) {
      target.resize(static_cast<std::size_t>(got));
      return target;
    }
    target.resize(target.size() * 2);
  }
}

}  // namespace tailsweep
