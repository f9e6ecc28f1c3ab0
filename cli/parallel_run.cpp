#include "cli/parallel_run.h"

#include <condition_variable>
#include <mutex>
#include <thread>

namespace tailsweep::cli {

namespace {

class OrderedRun {
 public:
  explicit OrderedRun(const OrderedWork& work) : work_(work), finished_(work.window, false) {}

  int Run() {
    std::vector<std::thread> threads;
    threads.reserve(work_.workers);
    for (int worker = 0; worker < work_.workers; ++worker)
      threads.emplace_back([this, worker] { Work(worker); });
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

}  // namespace tailsweep::cli
