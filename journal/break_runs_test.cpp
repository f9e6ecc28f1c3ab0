/*
 * Checks, for several break patterns after a four-byte prefix, how many runs BreakRunsOf makes,
 * and that SizeOfRuns and BytesOfRuns give every byte back, both whole and from the middle.
 */
#include "journal/break_runs.h"

#include <gtest/gtest.h>

#include "engine/native_file_system.h"
#include "testsupport/temp_dir.h"

namespace tailsweep::journal {
namespace {

TEST(BreakRuns, StoresRepeatsCompactlyAndGivesBackEveryByte) {
  TempDir dir;
  NativeFileSystem fs;
  struct Case {
    const char* name;
    std::string breaks;
    std::size_t runs;
  } cases[] = {
      {"LF", "\n", 1},
      {"CR LF pairs", "\r\n\r\n\r\n", 1},
      {"pairs then an LF", "\r\n\r\n\n", 2},
      {"a million LF", std::string(1'000'000, '\n'), 1},
      {"UTF-16LE", std::string("\r\0\n\0\r\0\n\0", 8), 1},
      {"mixed", "\n\r\r\n\n", 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string path = dir.WriteFile("f", "text" + c.breaks);
    auto file = fs.OpenForReading(path);
    // The range starts at 4 to skip "text", so the runs cover only the breaks.
    std::vector<BreakRun> runs = BreakRunsOf(*file, 4, 4 + c.breaks.size());
    EXPECT_EQ(runs.size(), c.runs);
    EXPECT_EQ(SizeOfRuns(runs), c.breaks.size());
    EXPECT_EQ(BytesOfRuns(runs, 0, c.breaks.size()), c.breaks);
    // From any offset, as an undo stopped half-way resumes.
    std::size_t middle = c.breaks.size() / 2;
    // For the million LF, middle is 500000 and the three bytes come from inside the one run.
    EXPECT_EQ(BytesOfRuns(runs, middle, 3), c.breaks.substr(middle, 3));
  }
}

}  // namespace
}  // namespace tailsweep::journal
