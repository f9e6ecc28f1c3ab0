// The folder walk as the window runs it: what changes under the walk is shown
// to the user (a vanished sub-folder as an error report under the walk's label
// and step, a file or folder lost after it was collected in a message box), and
// the files found are appended to the list.
#include "commands/window_walk.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "engine/native_file_system.h"
#include "testsupport/faulty_file_system.h"
#include "testsupport/scripted_host.h"
#include "testsupport/temp_dir.h"
#include "testsupport/walk_changes.h"

namespace tailsweep {
namespace {

using Texts = std::vector<std::string>;

TEST(CollectSubFolders, FolderVanishingMidWalk) {
  NativeFileSystem disk;
  // Removed while the walk yields, before its attributes are read: reported
  // loudly when it is the first folder, and dropped.
  TempDir dir;
  dir.MakeFolder("T/A");
  ScriptedHost host;
  host.on_do_events = [&] { std::filesystem::remove_all(dir / "T"); };
  FolderList folders = {dir / "T/"};
  CollectSubFolders(host, host, disk, folders, true);
  EXPECT_TRUE(folders.empty());
  ASSERT_EQ(host.Reports().size(), 1u);
  EXPECT_NE(host.Reports()[0].find(dir / "T/"), std::string::npos);
  EXPECT_NE(host.Reports()[0].find("AddFolder.GetSubDirectories2016 at line 106"),
            std::string::npos);
  ASSERT_EQ(host.failures.size(), 1u);
  EXPECT_EQ(host.failures[0].command, Command::kSubFolders);
  EXPECT_EQ(host.failures[0].step, 106);
  EXPECT_EQ(host.failures[0].number, 76) << "path not found, as the classic numbering has it";

  // Found folders removed during the final yields are reported and left out.
  TempDir other;
  other.MakeFolder("T/A");
  other.MakeFolder("T/B");
  ScriptedHost second;
  int yields = 0;
  second.on_do_events = [&] {
    if (++yields == 6) {
      std::filesystem::remove_all(other / "T/A");
      std::filesystem::remove_all(other / "T/B");
    }
  };
  FolderList found = {other / "T/"};
  CollectSubFolders(second, second, disk, found, true);
  EXPECT_EQ(found, FolderList{other / "T/"});
  ASSERT_EQ(second.Reports().size(), 1u);
  EXPECT_NE(second.Reports()[0].find("at line 114"), std::string::npos);
}

// The list holds each of `files` (relative to `dir`) but the `lost` ones, in any order.
void ExpectEveryFileBut(const VectorFileList& list, const TempDir& dir, const Texts& files,
                        const Texts& lost) {
  Texts expected;
  for (const std::string& file : files)
    if (std::find(lost.begin(), lost.end(), file) == lost.end())
      expected.push_back(NativeSeparators(dir / file));
  Texts got = list.Texts();
  std::sort(got.begin(), got.end());
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(got, expected);
}

// A tree B, A, C with A/AA, where one thing vanishes after the folders were
// collected: everything else is appended and the loss is told once, by name.
TEST(AddFilesInFolderTree, WhatVanishesUnderTheWalkIsToldOnceAndTheRestIsAppended) {
  NativeFileSystem real;
  struct Case {
    std::string vanishing_folder;  // removed after it was collected, before its files are listed
    std::string vanishing_file;    // removed right before its attribute word is read
    std::string named;             // what the one message names
    Texts lost;
  };
  const Case cases[] = {
      {"T/B", "", "T/B/", {"T/B/b.txt"}},
      {"", ".gone", "T/A/.gone", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.named);
    TempDir dir;
    std::string t = NativeSeparators(dir.MakeFolder("T"));
    const Texts files = {"T/t.txt", "T/B/b.txt", "T/A/a.txt", "T/C/c.txt", "T/A/AA/aa.txt"};
    for (const std::string& file : files) dir.WriteFile(file, "");
    dir.WriteFile("T/A/.gone", "");  // a writable dot-file: 34 while it exists

    ScriptedHost host;
    FaultyFileSystem disk(real);
    if (!c.vanishing_folder.empty())
      disk.before_open_folder =
          RemoveFolderBeforeItsFilesAreListed(NativeSeparators(dir / c.vanishing_folder));
    if (!c.vanishing_file.empty()) disk.before_file_attributes = RemoveFileNamed(c.vanishing_file);
    VectorFileList list;
    AddFilesInFolderTree(host, host, disk, list, t, "*.*");

    ExpectEveryFileBut(list, dir, files, c.lost);
    ASSERT_EQ(host.Messages().size(), 1u);
    EXPECT_NE(host.Messages()[0].find(NativeSeparators(dir / c.named)), std::string::npos)
        << host.Messages()[0];
  }
}

// A folder listing that fails in the middle of the walk, as a disk error
// would: the walk goes on with the rest of the tree, and the one folder whose
// files it could not list is told, by name and with the system's words.
TEST(AddFilesInFolderTree, AListingThatFailsMidWalkIsToldOnceAndTheRestIsAppended) {
  struct Case {
    std::string failing_folder;  // its second listing, the one of its files, fails
    Texts lost;
  };
  // B is one of the three folders of the first level; AA is listed last.
  const Case cases[] = {{"T/B/", {"T/B/b.txt"}}, {"T/A/AA/", {"T/A/AA/aa.txt"}}};
  NativeFileSystem real;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.failing_folder);
    TempDir dir;
    std::string t = NativeSeparators(dir.MakeFolder("T"));
    const Texts files = {"T/t.txt", "T/B/b.txt", "T/A/a.txt", "T/C/c.txt", "T/A/AA/aa.txt"};
    for (const std::string& file : files) dir.WriteFile(file, "");

    FaultyFileSystem disk(real);
    disk.only_path = NativeSeparators(dir / c.failing_folder);
    disk.fail_listing_at = 2;  // the first is the collection's
    ScriptedHost host;
    VectorFileList list;
    AddFilesInFolderTree(host, host, disk, list, t, "*.*");

    ExpectEveryFileBut(list, dir, files, c.lost);
    ASSERT_EQ(host.Messages().size(), 1u);
    EXPECT_NE(host.Messages()[0].find("\"" + NativeSeparators(dir / c.failing_folder) +
                                      "\": Input/output error"),
              std::string::npos)
        << host.Messages()[0];
  }
}

}  // namespace
}  // namespace tailsweep
