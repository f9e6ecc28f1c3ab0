#include "engine/path_rules.h"

#include <gtest/gtest.h>

namespace tailsweep {
namespace {

struct PathCase {
  const char* in;
  const char* out;
};

TEST(NormalizePath, WindowsSeparators) {
  const PathCase cases[] = {
      {"C:\\\\Docs\\\\a.txt", "C:\\Docs\\a.txt"},
      {"C:\\a\\\\\\b", "C:\\a\\\\b"},    // a run of three becomes two
      {"C:\\a\\\\\\\\b", "C:\\a\\\\b"},  // a run of four becomes two
      {"\\server\\share\\a.txt", "\\\\server\\share\\a.txt"},
      {"\\\\\\\\server\\share", "\\\\server\\share"},
      {"\\\\server\\share\\\\a.txt", "\\\\server\\share\\a.txt"},
      {"", ""},
      {"\\", "\\\\"},
      {"\\\\", "\\\\"},
      {"C:\\plain\\a.txt", "C:\\plain\\a.txt"},
      {"C://a//b", "C://a//b"},  // forward slashes are not separators here
      {"C:\\\\", "C:\\"},
  };
  for (const auto& c : cases) EXPECT_EQ(NormalizePath(c.in, '\\'), c.out) << c.in;
}

TEST(NormalizePath, LinuxSeparators) {
  const PathCase cases[] = {
      {"/home//me//a.txt", "/home/me/a.txt"},
      {"//a.txt", "/a.txt"},  // the root joined with "/" and a name
      {"////srv/x", "/srv/x"},
      {"/", "/"},
      {"", ""},
      {"rel//a", "rel/a"},
      {"/a///b", "/a//b"},
      {"/a\\\\b", "/a\\\\b"},  // backslashes are ordinary characters here
  };
  for (const auto& c : cases) EXPECT_EQ(NormalizePath(c.in), c.out) << c.in;
}

TEST(FileNameOfPath, TakesTheTextAfterTheLastSeparator) {
  EXPECT_EQ(FileNameOfPath("D:\\src\\a.txt", '\\'), "a.txt");
  EXPECT_EQ(FileNameOfPath("a.txt", '\\'), "a.txt");
  EXPECT_EQ(FileNameOfPath("D:\\src\\", '\\'), "");
  EXPECT_EQ(FileNameOfPath("/src/a.txt"), "a.txt");
  EXPECT_EQ(FileNameOfPath("/src/"), "");
  EXPECT_EQ(FileNameOfPath("a\\b.txt"), "a\\b.txt");
}

}  // namespace
}  // namespace tailsweep
