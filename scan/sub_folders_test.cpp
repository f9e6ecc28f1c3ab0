#include "scan/sub_folders.h"

#include <gtest/gtest.h>
#ifndef _WIN32
#include <unistd.h>
#endif

#include <algorithm>
#include <filesystem>

#include "engine/native_file_system.h"
#include "engine/port/path_rules.h"
#include "testsupport/links.h"
#include "testsupport/reported_identity_file_system.h"
#include "testsupport/scripted_walk_host.h"
#include "testsupport/temp_dir.h"

namespace tailsweep {
namespace {

// T with A and B, A with A1, B with B1, A1 with X.
struct Tree {
  TempDir dir;
  std::string t;
  Tree() {
    for (const char* folder : {"T/A/A1/X", "T/B/B1"}) dir.MakeFolder(folder);
    t = NativeSeparators(dir / "T/");
  }
  // The expected breadth-first list: T, its folders, theirs, in name order.
  FolderList BreadthFirst() const {
    FolderList list = {t, t + "A/", t + "B/", t + "A/A1/", t + "B/B1/", t + "A/A1/X/"};
    for (std::string& folder : list) folder = NativeSeparators(folder);
    return list;
  }
};

TEST(CollectSubFolders, BreadthFirstInNameOrder) {
  NativeFileSystem disk;
  Tree tree;
  ScriptedWalkHost host;
  FolderList folders = {tree.t};
  CollectSubFolders(host, disk, folders, true);
  FolderList expected = tree.BreadthFirst();
  // Levels: T, then A and B, then A1 and B1 grouped by parent, then X.
  EXPECT_EQ(folders, expected);

  FolderList direct = {tree.t};
  CollectSubFolders(host, disk, direct, false);
  EXPECT_EQ(direct, FolderList(expected.begin(), expected.begin() + 3));
}

TEST(CollectSubFolders, YieldsOncePerFolderAndSubFolder) {
  NativeFileSystem disk;
  TempDir dir;
  dir.MakeFolder("T/A/A1");
  dir.MakeFolder("T/B");
  ScriptedWalkHost host;
  FolderList folders = {dir / "T/"};
  CollectSubFolders(host, disk, folders, true);
  // T, A, B, A1 examined (4); A, B, A1 seen (3); found again on the way up:
  // A1 once, then A, B, A1 (4).
  EXPECT_EQ(host.yields, 11);
}

#ifndef _WIN32
// POSIX only: symbolic links, /proc and /sys, and dot-names hidden by
// their form.
TEST(CollectSubFolders, LeavesOutSystemFoldersOddNamesAndRepeats) {
  NativeFileSystem disk;
  TempDir dir;
  std::string t = dir.MakeFolder("T") + "/";
  dir.MakeFolder("T/.dot/inner");       // hidden only: walked
  dir.MakeFolder("T/tab\tname/below");  // control character
  dir.MakeFolder("T/bad\xFF/below");    // not UTF-8
  dir.MakeFolder("T/what?/below");
  dir.MakeFolder("T/A");
  ASSERT_EQ(symlink("/sys/kernel", (dir / "T/sys").c_str()), 0);  // 1046
  ASSERT_EQ(symlink("/proc", (dir / "T/proc").c_str()), 0);       // 1046
  ASSERT_EQ(symlink("..", (dir / "T/A/up").c_str()), 0);          // back to T
  ASSERT_EQ(symlink(".", (dir / "T/A/self").c_str()), 0);
  ASSERT_EQ(symlink("../A", (dir / "T/.dot/to-a").c_str()), 0);  // A again
  ASSERT_EQ(symlink("loop", (dir / "T/loop").c_str()), 0);
  ASSERT_EQ(symlink("missing", (dir / "T/broken").c_str()), 0);

  ScriptedWalkHost host;
  FolderList folders = {t, "/sys/kernel/"};
  CollectSubFolders(host, disk, folders, true);
  std::sort(folders.begin() + 2, folders.end());
  EXPECT_EQ(folders, (FolderList{t, "/sys/kernel/", t + ".dot/", t + ".dot/inner/", t + "A/"}));
  EXPECT_TRUE(host.failed_steps.empty());
}
#endif

#ifndef _WIN32
// POSIX only: Linux names stop at 255 bytes. A folder with the longest name
// there can be is walked, with what is in it; a name one byte longer cannot
// be made, so the limit stands here.
TEST(CollectSubFolders, FolderNameOf255BytesIsWalked) {
  NativeFileSystem disk;
  TempDir dir;
  const std::string t = dir.MakeFolder("T") + "/";
  const std::string longest(kMaxNameLength, 'n');
  dir.MakeFolder("T/" + longest + "/inner");
  std::error_code too_long;
  EXPECT_FALSE(std::filesystem::create_directory(t + longest + "n", too_long));
  ScriptedWalkHost host;
  std::vector<std::string> skipped;
  WalkOptions options;
  options.skipped = [&](const std::string& path, const std::string&) { skipped.push_back(path); };
  FolderList folders = {t};
  CollectSubFolders(host, disk, folders, true, options);
  EXPECT_EQ(folders, (FolderList{t, t + longest + "/", t + longest + "/inner/"}));
  EXPECT_EQ(skipped, std::vector<std::string>{});
}
#endif

#ifdef _WIN32
// The classic limit: a folder whose path, with its final separator, reaches
// 260 characters is collected but not listed; one character less is listed.
TEST(CollectSubFolders, FoldersOf260CharactersOrMoreAreNotListed) {
  NativeFileSystem disk;
  TempDir dir;
  const std::string t = NativeSeparators(dir / "T/");
  // Made through the layer, which reaches past 260 characters.
  auto make = [&](const std::string& path) { ASSERT_TRUE(disk.CreateFolder(path, 0755)); };
  make(t);
  const std::size_t room = 259 - WalkedLength(t) - 1;  // the name that makes 259 with "\"
  const std::string listed = t + std::string(room, 'a') + "\\";
  const std::string not_listed = t + std::string(room + 1, 'b') + "\\";
  ASSERT_EQ(WalkedLength(listed), 259u);
  for (const std::string& folder : {listed, not_listed}) {
    make(folder);
    make(folder + "inner\\");
  }
  ScriptedWalkHost host;
  FolderList folders = {t};
  std::vector<std::string> skipped;
  WalkOptions options;
  options.skipped = [&](const std::string& path, const std::string& why) {
    skipped.push_back(path + ": " + why);
  };
  CollectSubFolders(host, disk, folders, true, options);
  std::sort(folders.begin() + 1, folders.begin() + 3);
  EXPECT_EQ(folders, (FolderList{t, listed, not_listed, listed + "inner\\"}));
  ASSERT_EQ(skipped.size(), 2u);  // the long folder, and the inner one of the listed
  EXPECT_EQ(skipped[0],
            not_listed.substr(0, not_listed.size() - 1) + ": the path is 260 characters or longer");
}

// Names are limited in characters, not in the bytes of their UTF-8 form:
// 128 Greek letters are 256 bytes.
TEST(CollectSubFolders, NamesAreMeasuredInCharacters) {
  NativeFileSystem disk;
  TempDir dir;
  const std::string t = NativeSeparators(dir / "T/");
  ASSERT_TRUE(disk.CreateFolder(t, 0755));
  std::string greek;
  for (int i = 0; i < 128; ++i) greek += "\xce\xb1";
  try {
    ASSERT_TRUE(disk.CreateFolder(t + greek + "\\", 0755));
  } catch (const PlatformError& e) {
    if (testing_support::RunningUnderWine())
      GTEST_SKIP() << "wine keeps names on a Linux file system, which stops at 255 bytes";
    FAIL() << e.description();
  }
  ScriptedWalkHost host;
  FolderList folders = {t};
  CollectSubFolders(host, disk, folders, true);
  EXPECT_EQ(folders, (FolderList{t, t + greek + "\\"}));
}
#endif

// Folder identities the system does not promise never drop a folder without
// a word: one identity for every folder leaves the sub-folders out and tells
// each; no identity, or a new one on every call, walks them all.
TEST(CollectSubFolders, UntrustedIdentitiesNeverDropAFolderSilently) {
  struct Case {
    IdentityReport report;
    bool all_walked;
  };
  const Case cases[] = {
      {IdentityReport::kTrue, true},
      {IdentityReport::kConstantForFolders, false},
      {IdentityReport::kUnknown, true},
      {IdentityReport::kChangingEveryCall, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.report));
    NativeFileSystem disk;
    ReportedIdentityFileSystem fs(disk, c.report);
    Tree tree;
    ScriptedWalkHost host;
    std::vector<std::string> told;
    WalkOptions options;
    options.skipped = [&told](const std::string& path, const std::string& reason) {
      told.push_back(path + kNativeSeparator);
      EXPECT_NE(reason.find("identity"), std::string::npos) << reason;
    };
    FolderList folders = {tree.t};
    CollectSubFolders(host, fs, folders, true, options);
    const FolderList expected = tree.BreadthFirst();
    if (c.all_walked) {
      EXPECT_EQ(folders, expected);
      EXPECT_TRUE(told.empty());
    } else {
      EXPECT_EQ(folders, FolderList{tree.t});
    }
    for (const std::string& folder : expected) {
      bool walked = std::find(folders.begin(), folders.end(), folder) != folders.end();
      bool below_told = std::any_of(told.begin(), told.end(), [&folder](const std::string& t) {
        return folder.compare(0, t.size(), t) == 0;
      });
      EXPECT_TRUE(walked || below_told) << folder << " was left out without a word";
    }
  }
}

#ifndef _WIN32
// POSIX only: symbolic links. A link back up the tree is left out silently
// while identities tell it; without them it is told, and never followed.
TEST(CollectSubFolders, ALinkWithoutIdentityIsToldAndNotFollowed) {
  for (IdentityReport report : {IdentityReport::kTrue, IdentityReport::kUnknown}) {
    SCOPED_TRACE(static_cast<int>(report));
    NativeFileSystem disk;
    ReportedIdentityFileSystem fs(disk, report);
    TempDir dir;
    dir.MakeFolder("T/A");
    ASSERT_EQ(symlink("..", (dir / "T/A/up").c_str()), 0);
    ScriptedWalkHost host;
    std::vector<std::string> told;
    WalkOptions options;
    options.skipped = [&told](const std::string& path, const std::string&) {
      told.push_back(path);
    };
    FolderList folders = {dir / "T/"};
    CollectSubFolders(host, fs, folders, true, options);
    EXPECT_EQ(folders, (FolderList{dir / "T/", dir / "T/A/"}));
    if (report == IdentityReport::kTrue)
      EXPECT_TRUE(told.empty());
    else
      EXPECT_EQ(told, std::vector<std::string>{dir / "T/A/up"});
  }
}
#endif

}  // namespace
}  // namespace tailsweep
