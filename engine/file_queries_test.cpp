/*
 * Checks IsFolder and PathExists together over one table of real, missing and malformed paths in a
 * temporary folder.
 */
#include "engine/file_queries.h"

#include <gtest/gtest.h>

#include "testsupport/temp_dir.h"

namespace tailsweep {
namespace {

TEST(FileQueries, FolderAndExistenceTests) {
  TempDir dir;
  std::string file = dir.WriteFile("a.txt", "x");
  std::string folder = dir.MakeFolder("sub");
  struct Case {
    std::string path;
    bool is_folder;
    bool exists;
  };
  // A wildcard name and an existing file with a trailing "/" must both give false for both tests.
  const Case cases[] = {
      {folder, true, true},       {folder + "/", true, true},
      {file, false, true},        {dir / "missing", false, false},
      {"", false, false},         {dir / "*.txt", false, false},
      {file + "/", false, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(IsFolder(c.path), c.is_folder) << c.path;
    EXPECT_EQ(PathExists(c.path), c.exists) << c.path;
  }
}

}  // namespace
}  // namespace tailsweep
