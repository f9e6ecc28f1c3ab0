#include "scan/list_files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

#include "engine/platform_error.h"
#include "engine/posix_file_system.h"
#include "testsupport/temp_dir.h"

namespace tailsweep {
namespace {

std::vector<std::string> Sorted(std::vector<std::string> names) {
  std::sort(names.begin() + 1, names.end());
  return names;
}

TEST(ListFilesInFolder, NamesOfOpenableMatchingFiles) {
  PosixFileSystem disk;
  TempDir dir;
  dir.WriteFile("a.txt", "x");
  dir.WriteFile("B.TXT", "x");
  dir.WriteFile("c.doc", "x");
  dir.WriteFile(".hidden.txt", "x");
  dir.WriteFile("~lock.txt", "x");  // the walk leaves it out, the lister does not
  dir.WriteFile("bad\xFF.txt", "x");
  dir.MakeFolder("folder.txt");
  ASSERT_EQ(mkfifo((dir / "pipe.txt").c_str(), 0644), 0);
  ASSERT_EQ(symlink("a.txt", (dir / "link.txt").c_str()), 0);
  ASSERT_EQ(symlink("missing", (dir / "broken.txt").c_str()), 0);

  using Names = std::vector<std::string>;
  const Names txt = {"", ".hidden.txt", "B.TXT", "a.txt", "link.txt", "~lock.txt"};
  EXPECT_EQ(Sorted(ListFilesInFolder(disk, dir.path(), "*.txt")), txt);
  EXPECT_EQ(Sorted(ListFilesInFolder(disk, dir.path() + "/", "*.txt")), txt);
  EXPECT_EQ(ListFilesInFolder(disk, dir.path(), "*.pdf"), Names{""});
  EXPECT_EQ(ListFilesInFolder(disk, dir.path(), "../*"), Names{""});
  EXPECT_EQ(ListFilesInFolder(disk, dir.path(), "*.*").size(), 7u);
}

TEST(ListFilesInFolder, ManyFilesFillPositionsOneToN) {
  PosixFileSystem disk;
  TempDir dir;
  for (int i = 0; i < 101; ++i) dir.WriteFile("f" + std::to_string(i) + ".txt", "");
  FileNameArray names = ListFilesInFolder(disk, dir.path(), "*.txt");
  ASSERT_EQ(names.size(), 102u);
  EXPECT_EQ(names[0], "");
  EXPECT_EQ(std::count(names.begin() + 1, names.end(), ""), 0);
}

TEST(ListFilesInFolder, SpecialFoldersAndFailures) {
  PosixFileSystem disk;
  using Names = std::vector<std::string>;
  // Files of kernel pseudo file systems are never files here.
  EXPECT_EQ(ListFilesInFolder(disk, "/proc/self", "s*"), Names{""});  // stat, status ...
  EXPECT_EQ(ListFilesInFolder(disk, "/sys/kernel", "*"), Names{""});
  // The root searched with a pattern that matches nothing heavy.
  EXPECT_EQ(ListFilesInFolder(disk, "/", "*.no-such-extension"), Names{""});

  TempDir dir;
  std::string file = dir.WriteFile("file", "x");
  for (const std::string& folder : {dir / "missing", file}) {
    try {
      ListFilesInFolder(disk, folder, "*.*");
      ADD_FAILURE() << folder;
    } catch (const PlatformError& e) {
      EXPECT_EQ(e.number(), error_number::kPathNotFound);
      EXPECT_NE(e.description().find(folder), std::string::npos);
    }
  }
}

}  // namespace
}  // namespace tailsweep
