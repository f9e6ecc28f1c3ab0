// Runs the real tailsweep-cli binary on real files, as a user would.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "engine/test_privileges.h"
#include "testsupport/temp_dir.h"

namespace tailsweep {
namespace {

struct Result {
  int status;
  std::string out;
  std::string err;
};

class CliTest : public ::testing::Test {
 protected:
  // Runs tailsweep-cli with `args` (already shell-quoted where needed).
  Result Cli(const std::string& args) {
    std::string out = dir_ / ".out", err = dir_ / ".err";
    std::string command = std::string("'") + TAILSWEEP_CLI + "' " + args + " >'" + out + "' 2>'" +
                          err + "' </dev/null";
    int raw = std::system(command.c_str());
    return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, ReadWholeFile(out), ReadWholeFile(err)};
  }
  std::string Q(const std::string& path) { return "'" + path + "'"; }
  std::string Content(const std::string& relative) { return ReadWholeFile(dir_ / relative); }

  TempDir dir_;
};

TEST_F(CliTest, InPlaceTrimsEveryFileAndSummarises) {
  dir_.WriteFile("a.txt", "abc\r\n\r\n");
  dir_.WriteFile("b.txt", "clean");
  dir_.WriteFile("c.txt", "x\n \n");
  Result r = Cli("-i " + Q(dir_ / "a.txt") + " " + Q(dir_ / "b.txt") + " " + Q(dir_ / "c.txt"));
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(Content("a.txt"), "abc");
  EXPECT_EQ(Content("b.txt"), "clean");
  EXPECT_EQ(Content("c.txt"), "x\n ");
  EXPECT_EQ(r.out, "3 files: 2 trimmed, 1 unchanged, 0 failed, 5 bytes removed\n");
  EXPECT_EQ(r.err, "") << "no progress line when standard error is not a terminal";
}

TEST_F(CliTest, ToFolderLeavesSourcesAlone) {
  dir_.WriteFile("src/a.txt", "one\n\n");
  dir_.MakeFolder("out");
  Result r = Cli("--to " + Q(dir_ / "out") + " " + Q(dir_ / "src/a.txt"));
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(Content("src/a.txt"), "one\n\n");
  EXPECT_EQ(Content("out/a.txt"), "one");

  Result missing = Cli("--to " + Q(dir_ / "nowhere") + " " + Q(dir_ / "src/a.txt"));
  EXPECT_EQ(missing.status, 1);
  EXPECT_NE(missing.err.find("nowhere"), std::string::npos);
}

// A result never replaces a file of the same run: the second of two files
// with one name, or a source that sits in the output folder.
TEST_F(CliTest, ToFolderNeverReplacesFilesOfTheRun) {
  dir_.WriteFile("x/readme.txt", "from x\n");
  dir_.WriteFile("y/readme.txt", "from y\n");
  dir_.MakeFolder("out");
  Result twins = Cli("--to " + Q(dir_ / "out") + " " + Q(dir_ / "x/readme.txt") + " " +
                     Q(dir_ / "y/readme.txt"));
  EXPECT_EQ(twins.status, 1);
  EXPECT_EQ(Content("out/readme.txt"), "from x");
  EXPECT_NE(twins.err.find(dir_ / "x/readme.txt"), std::string::npos) << twins.err;
  EXPECT_NE(twins.err.find(dir_ / "y/readme.txt"), std::string::npos) << twins.err;

  dir_.WriteFile("d/readme.txt", "top\n");
  dir_.WriteFile("d/sub/readme.txt", "sub\n");
  Result nested = Cli("--to " + Q(dir_ / "d") + " " + Q(dir_ / "d/sub/readme.txt") + " " +
                      Q(dir_ / "d/readme.txt"));
  EXPECT_EQ(nested.status, 1);
  EXPECT_EQ(Content("d/readme.txt"), "top");
  EXPECT_EQ(Content("d/sub/readme.txt"), "sub\n");
  EXPECT_EQ(nested.out, "2 files: 1 trimmed, 0 unchanged, 1 failed, 1 bytes removed\n");
}

// An output the user may not write is a failure naming it; it keeps its
// content.
TEST_F(CliTest, UnwritableOutputFailsNamingIt) {
  dir_.WriteFile("src/a.txt", "new\n");
  std::string output = dir_.WriteFile("out/a.txt", "former");
  testing_support::ImmutableFile immutable(output);
  if (!immutable.ok()) ASSERT_EQ(chmod(output.c_str(), 0444), 0);
  if (!immutable.ok() && geteuid() == 0) GTEST_SKIP() << "no immutable flag here";
  Result r = Cli("--to " + Q(dir_ / "out") + " " + Q(dir_ / "src/a.txt"));
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find(output), std::string::npos) << r.err;
  EXPECT_EQ(Content("out/a.txt"), "former");
}

TEST_F(CliTest, DryRunAndCheckChangeNothing) {
  dir_.WriteFile("t/a.txt", "a\r\n");
  dir_.WriteFile("t/b.txt", "b");
  dir_.WriteFile("t/sub/c.txt", "c\n\n\n");
  Result dry = Cli("-n " + Q(dir_ / "t"));
  EXPECT_EQ(dry.status, 0);
  EXPECT_EQ(dry.out, dir_ / "t/a.txt" + ": 2 bytes\n" + dir_ / "t/sub/c.txt" +
                         ": 3 bytes\n3 files: 2 would be trimmed, 1 unchanged, 0 failed, 5 bytes "
                         "would be removed\n");
  Result check = Cli("--check --quiet " + Q(dir_ / "t"));
  EXPECT_EQ(check.status, 1);
  EXPECT_EQ(check.out, dir_ / "t/a.txt" + "\n" + dir_ / "t/sub/c.txt" + "\n");
  EXPECT_EQ(Content("t/a.txt"), "a\r\n");

  Cli("-i " + Q(dir_ / "t"));
  Result clean = Cli("-c " + Q(dir_ / "t"));
  EXPECT_EQ(clean.status, 0);
  EXPECT_EQ(clean.out,
            "3 files: 0 would be trimmed, 3 unchanged, 0 failed, 0 bytes would be removed\n");
}

TEST_F(CliTest, ExtensionFiltersFolderArgumentsOnly) {
  dir_.WriteFile("t/a.txt", "a\n");
  dir_.WriteFile("t/b.md", "b\n");
  dir_.WriteFile("t/deep/c.TXT", "c\n");
  dir_.WriteFile("lone.md", "d\n");
  Result r = Cli("-i -e txt " + Q(dir_ / "t") + " " + Q(dir_ / "lone.md"));
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(Content("t/a.txt"), "a");
  EXPECT_EQ(Content("t/b.md"), "b\n");
  EXPECT_EQ(Content("t/deep/c.TXT"), "c");
  EXPECT_EQ(Content("lone.md"), "d");
}

TEST_F(CliTest, DashNamedFileAfterDoubleDash) {
  dir_.WriteFile("-x", "dash\n");
  std::string command = "cd " + Q(dir_.path()) + " && '" + TAILSWEEP_CLI + "' -i -- -x";
  EXPECT_EQ(std::system(command.c_str()), 0);
  EXPECT_EQ(Content("-x"), "dash");
}

TEST_F(CliTest, MissingFileFailsAloneAndTheRestIsDone) {
  dir_.WriteFile("a.txt", "a\n");
  dir_.WriteFile("b.txt", "b\n");
  Result r = Cli("-i " + Q(dir_ / "a.txt") + " " + Q(dir_ / "gone.txt") + " " + Q(dir_ / "b.txt"));
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(Content("a.txt"), "a");
  EXPECT_EQ(Content("b.txt"), "b");
  ASSERT_EQ(r.err.rfind("tailsweep-cli: ", 0), 0u) << r.err;
  EXPECT_NE(r.err.find("gone.txt"), std::string::npos);
  EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << "one error line";
  EXPECT_EQ(r.out, "3 files: 2 trimmed, 0 unchanged, 1 failed, 2 bytes removed\n");
}

TEST_F(CliTest, UsageErrorsExitTwoWithUsage) {
  dir_.WriteFile("a.txt", "a\n");
  const std::string usage_errors[] = {Q(dir_ / "a.txt"), "-i -c " + Q(dir_ / "a.txt"), "-i"};
  for (const std::string& args : usage_errors) {
    Result r = Cli(args);
    EXPECT_EQ(r.status, 2) << args;
    EXPECT_NE(r.err.find("Usage: tailsweep-cli"), std::string::npos);
    EXPECT_EQ(r.out, "");
  }
  EXPECT_EQ(Content("a.txt"), "a\n");
  Result help = Cli("--help");
  EXPECT_EQ(help.status, 0);
  EXPECT_NE(help.out.find("--in-place"), std::string::npos);
}

}  // namespace
}  // namespace tailsweep
