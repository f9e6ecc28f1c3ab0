/*
 * Tests how files dropped on the window are handled: which paths count as folders to walk, which
 * drag effect is offered, and how AddDroppedPaths fills a VectorFileList from a drop. The drop
 * tests build real files under a TempDir and read the result through list.Texts() and the
 * ScriptedHost's messages. One test wraps the real disk in a FaultyFileSystem so that a subfolder
 * disappears while the walk runs.
 */
#include "commands/drop_files.h"

#include <gtest/gtest.h>
#ifndef _WIN32
#include <unistd.h>
#endif

#include "engine/native_file_system.h"
#include "engine/port/folder_entries.h"
#include "testsupport/faulty_file_system.h"
#include "testsupport/scripted_host.h"
#include "testsupport/temp_dir.h"
#include "testsupport/walk_changes.h"

namespace tailsweep {
namespace {

using Texts = std::vector<std::string>;

#ifndef _WIN32
// POSIX only: a symbolic link, "/" as the root, /proc and /sys, and a name
// that is hidden because it begins with ".".
TEST(DropFiles, FolderTest) {
  NativeFileSystem disk;
  TempDir dir;
  std::string folder = dir.MakeFolder("D");
  std::string hidden = dir.MakeFolder(".H");
  std::string file = dir.WriteFile("f.txt", "");
  // The link must exist before the cases run, because the third case expects a link to a folder to
  // count as a folder itself.
  ASSERT_EQ(symlink(folder.c_str(), (dir / "to-D").c_str()), 0);
  struct Case {
    std::string path;
    bool folder;
  };
  // A trailing separator and the root answer true. Hidden folders, plain files, missing and empty
  // paths, /proc and /sys/kernel answer false, though some of these exist as folders.
  const Case cases[] = {
      {folder, true},   {folder + "/", true},   {dir / "to-D", true},     {"/", true},
      {hidden, false},  {file, false},          {dir / "missing", false}, {"", false},
      {"/proc", false}, {"/sys/kernel", false},
  };
  for (const auto& c : cases) EXPECT_EQ(IsDroppedFolder(disk, c.path), c.folder) << c.path;
}
#endif

TEST(DropFiles, DragsAreAnsweredWithCopyOrLinkNeverMove) {
  using namespace drop_effect;
  struct Case {
    bool offers_file_list;
    int allowed;
    int answer;
  };
  // Copy wins whenever it is allowed and link is the fallback. A move-only drag, or a drag without
  // a file list, gets kNone.
  const Case cases[] = {
      {true, kCopy | kMove | kLink, kCopy},
      {true, kCopy | kMove, kCopy},
      {true, kCopy, kCopy},
      {true, kMove | kLink, kLink},
      {true, kLink, kLink},
      {true, kMove, kNone},
      {true, kNone, kNone},
      {false, kCopy | kMove, kNone},
  };
  for (const Case& c : cases)
    EXPECT_EQ(DropEffectFor(c.offers_file_list, c.allowed), c.answer)
        << c.offers_file_list << " " << c.allowed;
}

TEST(DropFiles, PathsLandInDropOrder) {
  NativeFileSystem disk;
  TempDir dir;
  std::string file = dir.WriteFile("f.txt", "");
  std::string lock = dir.WriteFile("~notes.txt", "");
  std::string dot = dir.WriteFile(".dot", "");  // 34, but dropped on its own
  std::string folder = dir.MakeFolder("D");
  dir.WriteFile("D/x.txt", "");
  dir.WriteFile("D/~x.txt", "");
  dir.WriteFile("D/.y", "");
  dir.WriteFile("D/S/y.doc", "");
  std::string hidden = dir.MakeFolder(".H");
  dir.WriteFile(".H/h.txt", "");

  ScriptedHost host;
  VectorFileList list;
  // file is given twice and both copies land, so a drop keeps duplicates. ~notes.txt and .dot land
  // because they were dropped by name, while the walk of D leaves out D/~x.txt and D/.y. The
  // hidden folder .H lands as one path and is not walked.
  AddDroppedPaths(host, host, disk, list, {file, folder, hidden, lock, dot, file});
  // The walk joins what it finds to the folder as given, with native separators.
  EXPECT_EQ(list.Texts(), (Texts{file, folder + NativeSeparators("/x.txt"),
                                 folder + NativeSeparators("/S/y.doc"), hidden, lock, dot, file}));
  EXPECT_TRUE(host.Messages().empty());
}

TEST(DropFiles, DotStepsAreDroppedAndDotDotStays) {
  NativeFileSystem disk;
  TempDir dir;
  std::string file = dir.WriteFile("f.txt", "");
  dir.WriteFile("D/x.txt", "");
  ScriptedHost host;
  VectorFileList list;
  // A "." step disappears, so ./D/. walks D, while D/../f.txt is kept exactly as dropped.
  AddDroppedPaths(host, host, disk, list, {dir / "./f.txt", dir / "./D/.", dir / "D/../f.txt"});
  EXPECT_EQ(list.Texts(),
            (Texts{file, dir / "D" + NativeSeparators("/x.txt"), dir / "D/../f.txt"}));
}

TEST(DropFiles, AFolderVanishingMidDropIsToldOnceAndEverythingElseLands) {
  NativeFileSystem real;
  TempDir dir;
  std::string a = dir.WriteFile("a.txt", "");
  std::string b = dir.WriteFile("b.txt", "");
  std::string folder = dir.MakeFolder("D");
  dir.WriteFile("D/x.txt", "");
  dir.WriteFile("D/S1/s1.txt", "");
  dir.WriteFile("D/S2/s2.txt", "");
  dir.WriteFile("D/S2/S3/s3.txt", "");
  // S1 vanishes after it was collected, so listing its files fails half-way
  // through the walk.
  FaultyFileSystem disk(real);
  disk.before_open_folder = RemoveFolderBeforeItsFilesAreListed(folder + NativeSeparators("/S1"));
  ScriptedHost host;
  VectorFileList list;
  AddDroppedPaths(host, host, disk, list, {a, folder, b});
  EXPECT_EQ(list.Texts(),
            (Texts{a, folder + NativeSeparators("/x.txt"), folder + NativeSeparators("/S2/s2.txt"),
                   folder + NativeSeparators("/S2/S3/s3.txt"), b}));
  // Only S1 fails, so exactly one message is shown, and it names S1's path with a trailing
  // separator.
  ASSERT_EQ(host.Messages().size(), 1u);
  EXPECT_NE(host.Messages()[0].find(folder + NativeSeparators("/S1/")), std::string::npos);
}

}  // namespace
}  // namespace tailsweep
