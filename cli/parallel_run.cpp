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
  explicit OrderedRun(const OrderedWork& work)
      : work_(work),
        finished_(work.window, false),
        looked_up_(work.window, false),
        after_(work.window, {-1, -1}) {}

  // The calling thread is worker 0; the others are started for the run.
  int Run() {
    std::vector<std::thread> threads;
    threads.reserve(work_.workers);
    try {
      for (int worker = 1; worker < work_.workers; ++worker)
        threads.emplace_back([this, worker] {
          if (work_.on_worker_start) work_.on_worker_start();
          Work(worker);
        });
    } catch (const std::system_error&) {
      // The system gives no more threads: the ones there do the work.
    }
    Work(0);
    for (std::thread& thread : threads) thread.join();
    return reported_;
  }

 private:
  // Only after the report of item - window is its slot free.
  bool CanTakeNext() const { return taken_ < reported_ + work_.window; }
  bool NoneLeftToTake() const { return stopped_ || taken_ >= work_.count; }
  // For an item already taken.
  bool IsFinished(int item) const { return item < reported_ || finished_[item % work_.window]; }

  template <typename Ready>
  void WaitUntil(std::unique_lock<std::mutex>& lock, Ready ready) {
    while (!ready()) {
      ++waiting_;
      changed_.wait(lock);
      --waiting_;
    }
  }

  // Wakes the workers waiting for a finished item or a free slot, if any:
  // most of the time none is, and nobody is woken.
  void TellWaiting() {
    if (waiting_ > 0) changed_.notify_all();
  }

  void Work(int worker) {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
      WaitUntil(lock, [this] { return NoneLeftToTake() || CanTakeNext(); });
      if (NoneLeftToTake()) break;
      // Taken under the lock, so the items handled are always a prefix of
      // the list, even when a stop comes in between.
      if (work_.stop_requested()) {
        stopped_ = true;
        TellWaiting();
        break;
      }
      const int item = taken_++;
      if (work_.order) {
        if (work_.look_up) {
          lock.unlock();
          work_.look_up(item, worker);
          lock.lock();
        }
        looked_up_[item % work_.window] = true;
        OrderWhatIsReady();
        WaitUntil(lock, [this, item] { return ordered_ > item; });
        for (int before : after_[item % work_.window])
          if (before >= 0) WaitUntil(lock, [this, before] { return IsFinished(before); });
      }
      lock.unlock();
      work_.handle(item, worker);
      lock.lock();
      finished_[item % work_.window] = true;
      TellWaiting();
      ReportWhatIsReady(lock);
    }
  }

  // Orders every looked-up item from the earliest unordered one on, in list
  // order, under the lock: whoever completes the prefix orders it.
  void OrderWhatIsReady() {
    const int before = ordered_;
    while (ordered_ < taken_ && looked_up_[ordered_ % work_.window]) {
      looked_up_[ordered_ % work_.window] = false;
      after_[ordered_ % work_.window] = work_.order(ordered_);
      ++ordered_;
    }
    if (ordered_ != before) TellWaiting();
  }

  // Reports every finished item from the earliest unreported one on, in
  // order, unless another worker is reporting already: that one goes on to
  // the items finished meanwhile. No thread waits for the report.
  void ReportWhatIsReady(std::unique_lock<std::mutex>& lock) {
    if (reporting_) return;
    reporting_ = true;
    while (reported_ < taken_ && finished_[reported_ % work_.window]) {
      lock.unlock();
      work_.report(reported_);
      lock.lock();
      finished_[reported_ % work_.window] = false;
      ++reported_;
      TellWaiting();
    }
    reporting_ = false;
  }

  const OrderedWork& work_;
  std::mutex mutex_;
  std::condition_variable changed_;
  int taken_ = 0;
  int reported_ = 0;
  int ordered_ = 0;  // items whose earlier items to wait for are known
  int waiting_ = 0;  // workers waiting for a finished item, a free slot or an order
  bool stopped_ = false;
  bool reporting_ = false;
  std::vector<bool> finished_;             // by slot: the item there is finished, not yet reported
  std::vector<bool> looked_up_;            // by slot: the item there is looked up, not yet ordered
  std::vector<std::array<int, 2>> after_;  // by slot: what order() returned for the item there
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
