/*
 * Tests ProgramFilesFolder on a real temporary tree. Any one of the program's own files beside bin
 * selects bin. Otherwise share/tailsweep is selected when it exists, and otherwise bin.
 */
#include "commands/program_files.h"

#include <gtest/gtest.h>

#include "engine/native_file_system.h"
#include "testsupport/temp_dir.h"

namespace tailsweep {
namespace {

TEST(ProgramFilesFolder, BesideTheExecutableFirstThenTheInstalledShareFolder) {
  NativeFileSystem disk;
  struct Case {
    const char* name;
    std::vector<const char*> beside;  // made in root/bin
    bool share;                       // root/share/tailsweep exists
    const char* expected;             // relative to root
  };
  // The "tailsweep" file is not one of the marker names, so in the last two cases only
  // share/tailsweep decides.
  const Case cases[] = {
      {"build folder with samples", {"Samples/a.txt"}, true, "bin"},
      {"build folder with only the cursor", {"HAND-M.CUR"}, true, "bin"},
      {"build folder with only the drag icon", {"drag.ico"}, false, "bin"},
      {"build folder with only the skin", {"x/o.cjs"}, true, "bin"},
      {"installed copy", {"tailsweep"}, true, "share/tailsweep"},
      {"nothing anywhere", {"tailsweep"}, false, "bin"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir root;
    root.MakeFolder("bin");
    // Writing "Samples/a.txt" creates the Samples folder, which is the path the lookup checks for.
    for (const char* file : c.beside) root.WriteFile(std::string("bin/") + file, "x");
    if (c.share) root.MakeFolder("share/tailsweep");
    // The executable's folder as the system gives it: with native separators.
    EXPECT_EQ(ProgramFilesFolder(disk, NativeSeparators(root / "bin")),
              NativeSeparators(root / c.expected));
  }
}

}  // namespace
}  // namespace tailsweep
