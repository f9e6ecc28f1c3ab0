#include "scan/list_files.h"

#include <gtest/gtest.h>
#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <algorithm>

#include "engine/native_file_system.h"
#include "engine/port/platform_error.h"
#include "testsupport/links.h"
#include "testsupport/temp_dir.h"

namespace tailsweep {
namespace {

using testing_support::kNoSymbolicLinks;
using testing_support::MakeSymbolicLink;
using testing_support::SymbolicLinksWork;

std::vector<std::string> Sorted(std::vector<std::string> names) {
  std::sort(names.begin(), names.end());
  return names;
}

TEST(ListFilesInFolder, NamesOfOpenableMatchingFiles) {
  NativeFileSystem disk;
  TempDir dir;
  dir.WriteFile("a.txt", "x");
  dir.WriteFile("B.TXT", "x");
  dir.WriteFile("c.doc", "x");
  dir.WriteFile(".hidden.txt", "x");
  dir.WriteFile("~lock.txt", "x");  // the walk leaves it out, the lister does not
  dir.MakeFolder("folder.txt");
#ifndef _WIN32
  // POSIX only: a name that is not valid UTF-8 (no Windows file can have
  // one; the lister leaves it out) and a FIFO.
  dir.WriteFile("bad\xFF.txt", "x");
  ASSERT_EQ(mkfifo((dir / "pipe.txt").c_str(), 0644), 0);
#endif
  using Names = std::vector<std::string>;
  Names txt = {".hidden.txt", "B.TXT", "a.txt", "~lock.txt"};
  std::size_t all = 5;  // every file but the one not named in UTF-8
  bool links = SymbolicLinksWork(dir.path());
  if (links) {
    ASSERT_TRUE(MakeSymbolicLink("a.txt", dir / "link.txt"));
    ASSERT_TRUE(MakeSymbolicLink("missing", dir / "broken.txt"));
    txt.push_back("link.txt");
    txt = Sorted(txt);
    ++all;
  }

  EXPECT_EQ(Sorted(ListFilesInFolder(disk, dir.path(), "*.txt")), txt);
  EXPECT_EQ(Sorted(ListFilesInFolder(disk, dir.path() + "/", "*.txt")), txt);
  EXPECT_EQ(ListFilesInFolder(disk, dir.path(), "*.pdf"), Names{});
  EXPECT_EQ(ListFilesInFolder(disk, dir.path(), "../*"), Names{});
  EXPECT_EQ(ListFilesInFolder(disk, dir.path(), "*.*").size(), all);
  if (!links) GTEST_SKIP() << kNoSymbolicLinks;
}

// The command line's repeated --ext: a name matching any of the patterns
// is taken, once.
TEST(ListFilesInFolder, AlsoPatternsAddToThePattern) {
  NativeFileSystem disk;
  TempDir dir;
  for (const char* name : {"a.txt", "b.MD", "c.c", "d.txt.md"}) dir.WriteFile(name, "x");
  struct Case {
    std::string pattern;
    std::vector<std::string> also;
    std::vector<std::string> names;
  };
  const Case cases[] = {
      {"*.txt", {}, {"a.txt"}},
      {"*.txt", {"*.md"}, {"a.txt", "b.MD", "d.txt.md"}},
      {"*.txt", {"*.md", "*.txt"}, {"a.txt", "b.MD", "d.txt.md"}},
      {"*.pdf", {"*.c"}, {"c.c"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pattern + " " + ::testing::PrintToString(c.also));
    WalkOptions options;
    options.also_patterns = c.also;
    std::vector<std::string> names;
    ForEachFile(
        disk, dir.path(), c.pattern,
        [&](Folder&, const DirectoryEntry& entry) { names.push_back(entry.name); }, options);
    EXPECT_EQ(Sorted(names), c.names);
  }
}

TEST(ListFilesInFolder, ManyFilesAreListedEachOnce) {
  NativeFileSystem disk;
  TempDir dir;
  for (int i = 0; i < 101; ++i) dir.WriteFile("f" + std::to_string(i) + ".txt", "");
  std::vector<std::string> names = Sorted(ListFilesInFolder(disk, dir.path(), "*.txt"));
  ASSERT_EQ(names.size(), 101u);
  EXPECT_EQ(std::adjacent_find(names.begin(), names.end()), names.end());
  EXPECT_EQ(std::count(names.begin(), names.end(), ""), 0);
}

TEST(ListFilesInFolder, SpecialFoldersAndFailures) {
  NativeFileSystem disk;
  using Names = std::vector<std::string>;
#ifndef _WIN32
  // POSIX only: files of kernel pseudo file systems are never files here.
  EXPECT_EQ(ListFilesInFolder(disk, "/proc/self", "s*"), Names{});  // stat, status ...
  EXPECT_EQ(ListFilesInFolder(disk, "/sys/kernel", "*"), Names{});
#endif
  // The root (on Windows the current drive's) searched with a pattern that matches nothing heavy.
  EXPECT_EQ(ListFilesInFolder(disk, "/", "*.no-such-extension"), Names{});

  TempDir dir;
  std::string file = dir.WriteFile("file", "x");
  for (const std::string& folder : {dir / "missing", file}) {
    try {
      ListFilesInFolder(disk, folder, "*.*");
      ADD_FAILURE() << folder;
    } catch (const PlatformError& e) {
      EXPECT_EQ(e.kind(), ErrorKind::kPathNotFound);
      EXPECT_NE(e.description().find(folder), std::string::npos);
    }
  }
}

}  // namespace
}  // namespace tailsweep
