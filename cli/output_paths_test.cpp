#include "cli/output_paths.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "engine/native_file_system.h"
#include "engine/port/file_system.h"
#include "testsupport/temp_dir.h"

namespace tailsweep::cli {
namespace {

TEST(RelativePathBelow, AsTheWalkSpellsItsPaths) {
#ifdef _WIN32
  GTEST_SKIP() << "The cases spell Linux paths and how they normalise; Windows paths normalise "
                  "by the \"\\\" rules (engine/path_rules_test.cpp).";
#endif
  struct Case {
    std::string folder;
    std::string path;
    std::optional<std::string> relative;
  };
  const Case cases[] = {
      {"T", "T/a.txt", "a.txt"},          {"T", "T/a/b.txt", "a/b.txt"},
      {"T/", "T/a.txt", "a.txt"},         {"/", "/a/b.txt", "a/b.txt"},
      {"/srv//data", "/srv/data/x", "x"}, {"T", "Tx/a.txt", std::nullopt},
      {"T", "U/a.txt", std::nullopt},     {"T", "T/", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.folder + " " + c.path);
    EXPECT_EQ(RelativePathBelow(c.folder, c.path), c.relative);
  }
}

TEST(OutputPaths, FileArgumentsByNameFolderArgumentsMirrored) {
  TempDir dir;
  dir.WriteFile("T/a/b/c.txt", "c");
  NativeFileSystem fs;
  OutputPaths outputs(fs, dir.MakeFolder("out") + "/");
  auto path_of = [](const OutputPlace& place) { return place.folder.PathOf(place.name); };
  EXPECT_EQ(path_of(outputs.ForFile(dir / "T/a/b/c.txt")), dir / "out/c.txt");
  EXPECT_EQ(path_of(outputs.ForFileInFolder(dir / "T", dir / "T/a/b/c.txt")),
            dir / "out/a/b/c.txt");
  struct stat st;
  EXPECT_EQ(stat((dir / "out/a/b").c_str(), &st), 0) << "its folders are ready";
  EXPECT_EQ(path_of(outputs.ForFileInFolder(dir / "T/a", dir / "T/a/b/c.txt")),
            dir / "out/b/c.txt");
  EXPECT_THROW(outputs.ForFileInFolder(dir / "U", dir / "T/a/b/c.txt"), FileError);
}

}  // namespace
}  // namespace tailsweep::cli
