// The folder walk as the window runs it: a folder that vanishes in the middle
// of the walk is shown as an error report under the walk's label and step.
#include "commands/window_walk.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "engine/native_file_system.h"
#include "testsupport/scripted_host.h"
#include "testsupport/temp_dir.h"

namespace tailsweep {
namespace {

TEST(CollectSubFolders, FolderVanishingMidWalk) {
  NativeFileSystem disk;
  // Removed while the walk yields, before its attributes are read: reported
  // loudly when it is the first folder, and dropped.
  TempDir dir;
  dir.MakeFolder("T/A");
  ScriptedHost host;
  host.on_do_events = [&] { std::filesystem::remove_all(dir / "T"); };
  FolderList folders = {dir / "T/"};
  CollectSubFolders(host, disk, folders, true);
  EXPECT_TRUE(folders.empty());
  ASSERT_EQ(host.Reports().size(), 1u);
  EXPECT_NE(host.Reports()[0].find(dir / "T/"), std::string::npos);
  EXPECT_NE(host.Reports()[0].find("AddFolder.GetSubDirectories2016 at line 106"),
            std::string::npos);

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
  CollectSubFolders(second, disk, found, true);
  EXPECT_EQ(found, FolderList{other / "T/"});
  ASSERT_EQ(second.Reports().size(), 1u);
  EXPECT_NE(second.Reports()[0].find("at line 114"), std::string::npos);
}

}  // namespace
}  // namespace tailsweep
