// The ordered run on its own: items that share a place never run at once
// and run in list order, each item is looked up on the worker that handles
// it, reports come in list order, and a stop leaves a handled prefix.
#include "cli/parallel_run.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <map>
#include <thread>

namespace tailsweep::cli {
namespace {

// Item i uses place i % 5 for most items, a place of its own for the rest;
// the short sleeps let the workers overtake each other.
int PlaceOf(int item) { return item % 3 == 0 ? 1000 + item : item % 5; }

void ShortPause(int item) {
  if (item % 7 == 0) std::this_thread::sleep_for(std::chrono::microseconds(50 + item % 200));
}

TEST(RunInListOrder, ItemsOfOnePlaceRunOneAfterAnotherInListOrder) {
  constexpr int kItems = 3000;
  std::vector<int> looked_up_by(kItems, -1), handled_by(kItems, -1);
  std::vector<std::atomic<int>> busy(1000 + kItems);  // items in hand, by place
  std::vector<std::atomic<bool>> finished(kItems);
  std::map<int, int> last_of_place;  // used by order() only, one call at a time
  std::atomic<int> overlaps{0}, out_of_order{0};
  int next_report = 0;

  OrderedWork work;
  work.count = kItems;
  work.workers = 4;
  work.window = 16;
  work.stop_requested = [] { return false; };
  work.look_up = [&](int item, int worker) {
    ShortPause(item + 3);
    looked_up_by[item] = worker;
  };
  work.order = [&](int item) {
    auto [it, inserted] = last_of_place.try_emplace(PlaceOf(item), item);
    std::array<int, 2> after = {inserted ? -1 : it->second, -1};
    it->second = item;
    return after;
  };
  work.handle = [&](int item, int worker) {
    handled_by[item] = worker;
    const int place = PlaceOf(item);
    if (busy[place]++ != 0) ++overlaps;
    for (int earlier = item - 1; earlier >= 0; --earlier)
      if (PlaceOf(earlier) == place) {
        if (!finished[earlier]) ++out_of_order;
        break;
      }
    ShortPause(item);
    --busy[place];
    finished[item] = true;
  };
  work.report = [&](int item) { EXPECT_EQ(item, next_report++); };

  EXPECT_EQ(RunInListOrder(work), kItems);
  EXPECT_EQ(next_report, kItems);
  EXPECT_EQ(overlaps, 0);
  EXPECT_EQ(out_of_order, 0);
  for (int item = 0; item < kItems; ++item) ASSERT_EQ(looked_up_by[item], handled_by[item]);
}

TEST(RunInListOrder, AStopLeavesAHandledAndReportedPrefix) {
  constexpr int kItems = 2000;
  std::vector<std::atomic<bool>> handled(kItems);
  std::atomic<int> taken{0};
  int reported = 0;

  OrderedWork work;
  work.count = kItems;
  work.workers = 3;
  work.window = 12;
  work.stop_requested = [&] { return taken++ >= 500; };
  work.look_up = [](int item, int) { ShortPause(item); };
  work.order = [](int item) { return std::array<int, 2>{item > 0 ? item - 1 : -1, -1}; };
  work.handle = [&](int item, int) { handled[item] = true; };
  work.report = [&](int item) { EXPECT_EQ(item, reported++); };

  const int done = RunInListOrder(work);
  EXPECT_EQ(done, 500);
  EXPECT_EQ(reported, done);
  for (int item = 0; item < kItems; ++item) EXPECT_EQ(handled[item].load(), item < done) << item;
}

}  // namespace
}  // namespace tailsweep::cli
