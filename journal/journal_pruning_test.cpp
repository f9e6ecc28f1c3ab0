/*
 * Tests RunsToPrune at each bound and one past it, and checks that the run being written stays.
 */
#include "journal/journal_pruning.h"

#include <gtest/gtest.h>

namespace tailsweep::journal {
namespace {

// The names run101, run102 and so on share one width, so sorting them by name orders them by
// number.
std::vector<JournalFileEntry> Runs(int count, std::uint64_t size) {
  std::vector<JournalFileEntry> runs;
  // Listed newest first: the order of a folder's listing decides nothing.
  for (int i = count; i >= 1; --i) runs.push_back({"run" + std::to_string(100 + i), size});
  return runs;
}

TEST(JournalPruning, KeepsTheNewestRunsWithinBothBounds) {
  struct Case {
    const char* name;
    int runs;
    std::uint64_t size;
    std::vector<std::string> pruned;
  } cases[] = {
      {"at the run bound", 50, 1, {}},
      {"one past it", 51, 1, {"run101"}},
      {"at the size bound", 4, kMaxBytes / 4, {}},
      {"one byte past it", 4, kMaxBytes / 4 + 1, {"run101"}},
  };
  // Four runs of kMaxBytes/4 + 1 bytes total 4 bytes over the bound; dropping run101 leaves three,
  // which fit.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(RunsToPrune(Runs(c.runs, c.size), kMaxRuns, kMaxBytes), c.pruned);
  }
}

TEST(JournalPruning, NeverPrunesTheRunBeingWritten) {
  std::vector<JournalFileEntry> runs = {{"run1", 10}, {"run2", kMaxBytes}};
  // run2 alone is over the byte bound, yet it stays and only run1 goes.
  EXPECT_EQ(RunsToPrune(runs, kMaxRuns, kMaxBytes, "run2"), std::vector<std::string>{"run1"});
}

}  // namespace
}  // namespace tailsweep::journal
