// Handling a list of items on several threads while reporting them strictly
// in list order, as one thread would: the run's output does not depend on
// how many threads did the work.
#pragma once

#include <array>
#include <functional>
#include <vector>

namespace tailsweep::cli {

struct OrderedWork {
  int count = 0;    // items 0 .. count - 1
  int workers = 1;  // threads that handle them
  // How far the workers may get ahead of the report: each finished item's
  // outcome waits in one of `window` slots (item % window) until reported.
  int window = 1;
  // When set, items may have to wait for earlier ones: `order(item)` runs
  // for each item in list order, one at a time under the run's lock, and
  // returns up to two earlier items that must be finished before this one
  // starts, -1 for none. `look_up(item, worker)`, when set, runs first on the
  // worker that took the item, outside the lock: what `order` needs of the
  // item can be found there, on every worker at once.
  std::function<std::array<int, 2>(int item)> order;
  std::function<void(int item, int worker)> look_up;
  // Asked before each item is taken; once true, no further item is.
  std::function<bool()> stop_requested;
  // Runs first on each worker thread started for the run, when set (the
  // calling thread is a worker too, without it).
  std::function<void()> on_worker_start;
  // Handles the item on worker thread number `worker`; must not throw.
  std::function<void(int item, int worker)> handle;
  // Reports a finished item, in list order, on one worker at a time.
  std::function<void(int item)> report;
};

// Runs `work` and returns the number of items handled and reported: all of
// them, or, when a stop was requested, the ones taken before it. When the
// system gives fewer threads than asked, the ones it gives do the work.
int RunInListOrder(const OrderedWork& work);

// Splits items 0 .. count - 1 into `threads` runs of neighbours and calls
// `handle(begin, end)` for each run, each on a thread of its own (the last
// on the calling thread, as is any run the system gives no thread for);
// returns when all are done. `on_thread_start` runs first on each new
// thread, when set. `handle` must not throw.
void ForEachShareInParallel(int count, int threads,
                            const std::function<void(int begin, int end)>& handle,
                            const std::function<void()>& on_thread_start = {});

}  // namespace tailsweep::cli
