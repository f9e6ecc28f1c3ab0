/*
 * Tests argument parsing against a fixed working folder. The cases cover path order, the "--"
 * separator, dropped empty arguments and "." removal. They also cover Windows drive and server
 * roots, and help, version and unknown options.
 */
#include "commands/program_arguments.h"

#include <gtest/gtest.h>

#include "engine/port/path_rules.h"

namespace tailsweep {
namespace {

TEST(ParseProgramArguments, PathsBecomeAbsoluteAndKeepTheirOrder) {
  struct Case {
    std::vector<std::string> args;
    std::vector<std::string> paths;
  };
  // "-" alone is a path. After "--", even "--help" is a path and sets no flag, which the loop
  // below checks.
  const Case cases[] = {
      {{}, {}},
      {{"/home/me/a.txt", "notes", "../b.txt"},
       {"/home/me/a.txt", "/work/notes", "/work/../b.txt"}},
      {{"-"}, {"/work/-"}},
      {{"--", "-x", "--help"}, {"/work/-x", "/work/--help"}},
      {{"a b.txt", ""}, {"/work/a b.txt"}},
      {{"/"}, {"/"}},
      {{"./b.txt", "src/./c.txt", "/x/./y/.", "./../d.txt"},
       {"/work/b.txt", "/work/src/c.txt", "/x/y/", "/work/../d.txt"}},
  };
  for (const Case& c : cases) {
    std::string error;
    auto parsed = ParseProgramArguments(c.args, "/work", error);
    ASSERT_TRUE(parsed) << error;
    EXPECT_EQ(parsed->paths, c.paths);
    EXPECT_FALSE(parsed->help || parsed->version);
  }
}

TEST(ParseProgramArguments, WindowsPathsWithADriveOrAServerAreAbsolute) {
  // Drive and server roots only count where the native separator is a backslash.
  if (kNativeSeparator != '\\') GTEST_SKIP() << "Windows paths";
  std::string error;
  auto parsed = ParseProgramArguments({"C:\\data\\a.txt", "\\\\server\\share\\b.txt", "c.txt"},
                                      "Z:\\work", error);
  ASSERT_TRUE(parsed) << error;
  EXPECT_EQ(parsed->paths, (std::vector<std::string>{"C:\\data\\a.txt", "\\\\server\\share\\b.txt",
                                                     "Z:\\work\\c.txt"}));
}

TEST(ParseProgramArguments, HelpAndVersionAndUnknownOptions) {
  std::string error;
  // Dereferencing the result relies on the parse succeeding, which holds because none of these
  // arguments is an unknown option.
  EXPECT_TRUE(ParseProgramArguments({"-h"}, "/", error)->help);
  EXPECT_TRUE(ParseProgramArguments({"a", "--help"}, "/", error)->help);
  EXPECT_TRUE(ParseProgramArguments({"--version"}, "/", error)->version);
  // The working folder "/" already ends with a separator, so none is added and "x" becomes "/x".
  EXPECT_EQ(ParseProgramArguments({"x"}, "/", error)->paths, std::vector<std::string>{"/x"});

  // The unknown option fails even after a valid path, so no partial path list is returned.
  EXPECT_FALSE(ParseProgramArguments({"a.txt", "--verbose"}, "/", error));
  EXPECT_EQ(error, "unknown option --verbose");
}

}  // namespace
}  // namespace tailsweep
