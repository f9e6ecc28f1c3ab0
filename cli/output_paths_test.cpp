/*
 * Checks RelativePathBelow against the path spellings of the platform being built. It also checks
 * that OutputPaths places a file argument by name, mirrors a file found under a folder argument at
 * its relative path, and creates the folders on that path.
 */
#include "cli/output_paths.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "engine/native_file_system.h"
#include "engine/port/file_system.h"
#include "testsupport/temp_dir.h"

namespace tailsweep::cli {
namespace {

TEST(RelativePathBelow, AsTheWalkSpellsItsPaths) {
  struct Case {
    std::string folder;
    std::string path;
    std::optional<std::string> relative;
  };
#ifdef _WIN32
  const Case cases[] = {
      {"C:\\T", "C:\\T\\a.txt", "a.txt"},
      {"C:\\T", "C:\\T\\a\\b.txt", "a/b.txt"},
      {"C:\\T\\", "C:\\T\\a.txt", "a.txt"},
      {"C:\\", "C:\\a.txt", "a.txt"},
      {"\\\\srv\\share\\T", "\\\\srv\\share\\T\\x", "x"},
      {"C:\\T", "C:\\Tx\\a.txt", std::nullopt},
      {"C:\\T", "C:\\U\\a.txt", std::nullopt},
      {"C:\\T", "C:\\T\\", std::nullopt},
  };
#else
  // "/srv//data" is normalized before the comparison, so it matches "/srv/data/x". With folder
  // "/", the prefix is "/" alone.
  const Case cases[] = {
      {"T", "T/a.txt", "a.txt"},          {"T", "T/a/b.txt", "a/b.txt"},
      {"T/", "T/a.txt", "a.txt"},         {"/", "/a/b.txt", "a/b.txt"},
      {"/srv//data", "/srv/data/x", "x"}, {"T", "Tx/a.txt", std::nullopt},
      {"T", "U/a.txt", std::nullopt},     {"T", "T/", std::nullopt},
  };
#endif
  for (const Case& c : cases) {
    SCOPED_TRACE(c.folder + " " + c.path);
    EXPECT_EQ(RelativePathBelow(c.folder, c.path), c.relative);
  }
}

TEST(OutputPaths, FileArgumentsByNameFolderArgumentsMirrored) {
  TempDir dir;
  dir.WriteFile("T/a/b/c.txt", "c");
  NativeFileSystem fs;
  // The trailing "/" checks that results still name the output folder without it.
  OutputPaths outputs(fs, dir.MakeFolder("out") + "/");
  auto path_of = [](const OutputPlace& place) { return place.folder.PathOf(place.name); };
  // The folder walk's spelling of the paths it finds.
  const std::string found = NativeSeparators(dir / "T/a/b/c.txt");
  EXPECT_EQ(path_of(outputs.ForFile(found)), dir / "out/c.txt");
  EXPECT_EQ(path_of(outputs.ForFileInFolder(NativeSeparators(dir / "T"), found)),
            dir / "out/a/b/c.txt");
  struct stat st;
  // A successful stat shows that ForFileInFolder created out/a/b before returning.
  EXPECT_EQ(stat((dir / "out/a/b").c_str(), &st), 0) << "its folders are ready";
  // The same file reached from the inner folder T/a mirrors only b/c.txt, because the relative
  // path depends on which folder argument found it.
  EXPECT_EQ(path_of(outputs.ForFileInFolder(NativeSeparators(dir / "T/a"), found)),
            dir / "out/b/c.txt");
  // The file is not below U, so there is no place for it and a FileError is thrown.
  EXPECT_THROW(outputs.ForFileInFolder(NativeSeparators(dir / "U"), found), FileError);
}

}  // namespace
}  // namespace tailsweep::cli
