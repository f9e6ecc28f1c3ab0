#include "cli/parallel_run.h"

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>

namespace tailsweep::cli {

namespace {

class OrderedRun {
 public:
  explicit OrderedRun(const OrderedWork& work) : work_(work), finished_(work.window, false) {}

  int Run() {
    std::vector<std::thread> threads;
    threads.reserve(work_.workers);
    try {
      for (int worker = 0; worker < work_.workers; ++worker)
        threads.emplace_back([this, worker] { Work(worker); });
    } catch (const std::system_error&) {
      // The system gives no more threads: the ones started do the work.
      if (threads.empty()) return RunOnThisThread();
    }
    ReportInOrder();
    for (std::thread& thread : threads) thread.join();
    return reported_;
  }

 private:
  // Only after the report of item - window is its slot free.
  bool CanTakeNext() const { return taken_ < reported_ + work_.window; }
  bool NoneLeftToTake() const { return stopped_ || taken_ >= work_.count; }
  // For an item already taken.
  bool IsFinished(int item) const { return item < reported_ || finished_[item % work_.window]; }

  void Work(int worker) {
    if (work_.on_worker_start) work_.on_worker_start();
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
      changed_.wait(lock, [this] { return NoneLeftToTake() || CanTakeNext(); });
      if (NoneLeftToTake()) break;
      // Taken under the lock, so the items handled are always a prefix of
      // the list, even when a stop comes in between.
      if (work_.stop_requested()) {
        stopped_ = true;
        changed_.notify_all();
        break;
      }
      const int item = taken_++;
      if (!work_.after.empty())
        for (int before : work_.after[item])
          if (before >= 0) changed_.wait(lock, [this, before] { return IsFinished(before); });
      lock.unlock();
      work_.handle(item, worker);
      lock.lock();
      finished_[item % work_.window] = true;
      changed_.notify_all();
    }
  }

  int RunOnThisThread() {
    for (int item = 0; item < work_.count && !work_.stop_requested(); ++item) {
      work_.handle(item, 0);
      work_.report(item);
      reported_ = item + 1;
    }
    return reported_;
  }

  void ReportInOrder() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
      changed_.wait(lock, [this] {
        return reported_ < taken_ ? finished_[reported_ % work_.window] : NoneLeftToTake();
      });
      if (reported_ == taken_) break;
      lock.unlock();
      work_.report(reported_);
      lock.lock();
      finished_[reported_ % work_.window] = false;
      ++reported_;
      changed_.notify_all();
    }
  }

  const OrderedWork& work_;
  std::mutex mutex_;
  std::condition_variable changed_;
  int taken_ = 0;
  int reported_ = 0;
  bool stopped_ = false;
  std::vector<bool> finished_;  // by slot: the item there is finished, not yet reported
};

}  // namespace

int RunInListOrder(const OrderedWork& work) { return OrderedRun(work).Run(); }

void ForEachShareInParallel(int count, int threads,
                            const std::function<void(int begin, int end)>& handle,
                            const std::function<void()>& on_thread_start) {
  threads = std::max(1, std::min(threads, count));
  auto share_start = [&](int share) {
    return static_cast<int>(static_cast<long long>(count) * share / threads);
  };
  std::vector<std::thread> started;
  int share = 0;
  for (; share + 1 < threads; ++share) {
    try {
      started.emplace_back([&, share] {
        if (on_thread_start) on_thread_start();
        handle(share_start(share), share_start(share + 1));
      });
    } catch (const std::system_error&) {
      break;  // the rest is done here
    }
  }
  handle(share_start(share), count);
  for (std::thread& thread : started) thread.join();
}

}  // namespace tailsweep::cli
