/*
 * Checks that records from SampleRecordOf decode to the same paths and pins the exact encoded text
 * for a few inputs. Also checks that records without a leading "|" are split at every "|".
 */
#include "commands/sample_record.h"

#include <gtest/gtest.h>

namespace tailsweep {
namespace {

using Paths = std::vector<std::string>;

TEST(SampleRecord, EveryPathComesBackWhateverItHolds) {
  const Paths cases[] = {
      {},
      {"/opt/tailsweep/Samples/a.txt"},
      {"/opt/tailsweep/Samples/a.txt", "/opt/tailsweep/Samples/b.txt"},
      {"/opt/a|b/Samples/x.txt", "/opt/a|b/Samples/y.txt"},  // "|" in the program folder
      {"/s/ends with|", "/s/|begins", "/s/||", "/s/mid|dle|"},
      {"/s/\xc3\xa9\x01\x7f\xff ;=,\"", "/s/|"},
  };
  for (const Paths& paths : cases) {
    SCOPED_TRACE(paths.empty() ? "(none)" : paths.front());
    // The cases put "|" at the start, end and middle of paths, doubled, and next to arbitrary
    // bytes.
    EXPECT_EQ(PathsOfSampleRecord(SampleRecordOf(paths)), paths);
  }
  EXPECT_EQ(SampleRecordOf({}), "");
  EXPECT_EQ(SampleRecordOf({"/s/a", "/s/b"}), "|/s/a|/s/b");
  EXPECT_EQ(SampleRecordOf({"/a|b/c"}), "|/a||b/c");
}

// Records stored by earlier versions: the paths joined by "|", read as before.
TEST(SampleRecord, EarlierRecordsAreSplitAtEveryBar) {
  struct Case {
    std::string record;
    Paths paths;
  };
  const Case cases[] = {
      {"", {}},
      {"/s/a.txt", {"/s/a.txt"}},
      {"/s/a.txt|/s/b.txt|/s/c.txt", {"/s/a.txt", "/s/b.txt", "/s/c.txt"}},
      {"/s/a||/s/b", {"/s/a", "", "/s/b"}},
      {"not a record|\xC3\xA9|", {"not a record", "\xC3\xA9", ""}},
  };
  // Two bars in a row yield an empty path between them, and a trailing bar yields a final empty
  // path.
  for (const Case& c : cases) EXPECT_EQ(PathsOfSampleRecord(c.record), c.paths) << c.record;
}

}  // namespace
}  // namespace tailsweep
