// Which earlier files a parallel run's file waits for, found on real files.
#include "cli/run_write_order.h"

#include <gtest/gtest.h>

#include "engine/native_file_system.h"
#include "testsupport/temp_dir.h"

namespace tailsweep::cli {
namespace {

// The waits of each of `names` (files given as arguments, each in a folder
// of its own below `dir`/src) written into `dir`/out, looked up and ordered in
// list order as a run does.
std::vector<std::array<int, 2>> WaitsWritingInto(const TempDir& dir,
                                                 const std::vector<std::string>& names) {
  NativeFileSystem fs;
  std::vector<std::string> files;
  for (const std::string& name : names)
    files.push_back(dir.WriteFile("src/" + std::to_string(files.size()) + "/" + name, "x\n\n"));
  const std::vector<std::string> folders;
  const std::vector<int> folder_of(files.size(), -1);
  OutputPaths outputs(fs, dir.MakeFolder("out"));
  RunWriteOrder order(fs, files, folders, folder_of, &outputs, 2, 8);
  std::vector<std::array<int, 2>> waits;
  for (int i = 0; i < static_cast<int>(files.size()); ++i) {
    order.LookUp(i, i % 2);
    waits.push_back(order.Order(i));
  }
  return waits;
}

// New results that may meet go in list order: names that differ only in the
// case of ASCII or Latin-1 letters, and, in a folder where a name that may be
// a short name ("LONG~1.TXT") is written, all of them (Windows gives a long
// name a short one when it is made, so a long name written first might take
// it). New names otherwise do not wait for each other.
TEST(RunWriteOrder, NewResultsThatMayMeetGoInListOrder) {
  struct Case {
    std::vector<std::string> names;
    std::vector<int> output_waits_for;  // by file, -1 for none
  };
  const Case cases[] = {
      {{"Long file name one.txt", "Long file name two.txt", "README.TXT"}, {-1, -1, -1}},
      {{"LONG~11I.TXT", "Long file name one.txt", "other.txt"}, {-1, 0, 1}},
      {{"Long file name one.txt", "LONG~1.TXT"}, {-1, 0}},
      {{"a~1", "b.txt"}, {-1, 0}},
      {{"not~short.text", "b.txt"}, {-1, -1}},
      // Names that a system may take as one, whatever their case.
      {{"Notes.TXT", "notes.txt", "NOTES.txt"}, {-1, 0, 1}},
      {{"\xC3\x89t\xC3\xA9.txt", "\xC3\xA9T\xC3\x89.txt", "\xC3\x97.txt", "\xC3\xB7.txt"},
       {-1, 0, -1, -1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.names[0]);
    TempDir dir;
    std::vector<std::array<int, 2>> waits = WaitsWritingInto(dir, c.names);
    for (std::size_t i = 0; i < waits.size(); ++i) {
      EXPECT_EQ(waits[i][0], -1) << c.names[i];
      EXPECT_EQ(waits[i][1], c.output_waits_for[i]) << c.names[i];
    }
  }
}

// Another path of a listed file, or an output that is a listed file, waits
// for the earlier entry; distinct files do not.
TEST(RunWriteOrder, OtherPathsOfOneFileWaitForTheEarlierEntry) {
  TempDir dir;
  NativeFileSystem fs;
  const std::string a = dir.WriteFile("src/a.txt", "x\n");
  const std::string b = dir.WriteFile("src/b.txt", "x\n");
  const std::vector<std::string> files = {a, b, dir / "src/../src/a.txt", dir / "out/b.txt"};
  const std::vector<std::string> folders;
  const std::vector<int> folder_of(files.size(), -1);
  OutputPaths outputs(fs, dir.MakeFolder("out"));
  dir.WriteFile("out/b.txt", "old\n");
  RunWriteOrder order(fs, files, folders, folder_of, &outputs, 2, 8);
  std::vector<std::array<int, 2>> waits;
  for (int i = 0; i < static_cast<int>(files.size()); ++i) {
    order.LookUp(i, 0);
    waits.push_back(order.Order(i));
  }
  EXPECT_EQ(waits[0], (std::array<int, 2>{-1, -1}));
  EXPECT_EQ(waits[1], (std::array<int, 2>{-1, -1}));
  EXPECT_EQ(waits[2], (std::array<int, 2>{0, 0}));  // a.txt again, and its output again
  // out/b.txt is b.txt's output, and its own output too (in place).
  EXPECT_EQ(waits[3], (std::array<int, 2>{1, -1}));
}

}  // namespace
}  // namespace tailsweep::cli
