/*
 * Checks PathGlob against a table of patterns, paths and expected results. It also checks
 * PathGlobs::LeavesOutFile on files left out by a folder pattern, a name pattern or an anchored
 * one.
 */
#include "scan/path_globs.h"

#include <gtest/gtest.h>

namespace tailsweep {
namespace {

TEST(PathGlob, MatchesAsGitignoreDoes) {
  struct Case {
    const char* pattern;
    const char* path;
    bool is_folder;
    bool matches;
  };
  // Each case gives the pattern, a path below the folder, whether that path is a folder, and
  // whether the pattern should match it.
  const Case cases[] = {
      // A name alone matches at any depth.
      {"*.min.js", "a.min.js", false, true},
      {"*.min.js", "web/lib/a.min.js", false, true},
      {"*.min.js", "web/a.min.jsx", false, false},
      {"build", "build", true, true},
      {"build", "src/build", true, true},
      {"build", "src/build.c", false, false},
      {"*.TXT", "a.txt", false, false},  // bytes, with their case
      // "*" and "?" stop at "/".
      {"docs/*.md", "docs/a.md", false, true},
      {"docs/*.md", "docs/sub/a.md", false, false},
      {"docs/*.md", "x/docs/a.md", false, false},  // a "/" anchors it
      {"a?c", "abc", false, true},
      {"a?c", "ac", false, false},
      // A leading "/" only anchors.
      {"/build", "build", true, true},
      {"/build", "src/build", true, false},
      // A final "/" takes folders only.
      {"out/", "out", true, true},
      {"out/", "out", false, false},
      {"out/", "x/out", true, true},
      // "**".
      {"**/gen", "gen", true, true},
      {"**/gen", "a/b/gen", true, true},
      {"a/**/z.txt", "a/z.txt", false, true},
      {"a/**/z.txt", "a/b/c/z.txt", false, true},
      {"a/**/z.txt", "b/a/z.txt", false, false},
      {"vendor/**", "vendor/x/y.c", false, true},
      {"vendor/**", "vendor", true, false},
      {"**", "anything/at/all", false, true},
      // Sets.
      {"[ab].txt", "b.txt", false, true},
      {"[ab].txt", "c.txt", false, false},
      {"[a-c]x", "bx", false, true},
      {"[!a-c]x", "bx", false, false},
      {"[!a-c]x", "dx", false, true},
      {"[*]", "*", false, true},
      {"[*]", "a", false, false},
      {"a[", "a[", false, true},  // unclosed: itself
      // Bytes that are not UTF-8 match as bytes.
      {"\xFF*", "d/\xFFname", false, true},
      {"", "a", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.pattern) + " ~ " + c.path + (c.is_folder ? " (folder)" : ""));
    EXPECT_EQ(PathGlob(c.pattern).Matches(c.path, c.is_folder), c.matches);
  }
}

TEST(PathGlobs, AFileIsLeftOutByAFolderAboveIt) {
  const PathGlobs globs({"build/", "*.log", "/third_party"});
  struct Case {
    const char* path;
    bool left_out;
  };
  // "src/build/x/a.c" is left out through its folder "src/build". "src/third_party/z.c" stays,
  // since "/third_party" is anchored and matches only a first part. "logs.d/a.log.c" stays, as
  // neither its last part nor "logs.d" matches.
  const Case cases[] = {
      {"build/a.c", true},       {"src/build/x/a.c", true}, {"build.c", false},
      {"src/a.log", true},       {"third_party/z.c", true}, {"src/third_party/z.c", false},
      {"logs.d/a.log.c", false}, {"src/a.c", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(globs.LeavesOutFile(c.path), c.left_out);
  }
  // With no patterns, LeavesOutFile returns false before looking at the path.
  EXPECT_FALSE(PathGlobs().LeavesOutFile("a.log"));
}

}  // namespace
}  // namespace tailsweep
