// Exit statuses and option spellings through the real tailsweep-cli: 0 clean,
// 1 --check found a file, 2 trouble, trouble winning over what was found.
#include <gtest/gtest.h>

#include <string>

#include "testsupport/cli_process.h"
#include "testsupport/temp_dir.h"

namespace tailsweep {
namespace {

class CliExitStatusTest : public ::testing::Test {
 protected:
  CliResult Cli(const std::string& args) { return RunCli(TAILSWEEP_CLI, args, dir_.path()); }
  std::string Q(const std::string& relative) { return ShellQuoted(dir_ / relative); }
  TempDir dir_;
};

TEST_F(CliExitStatusTest, StatusTellsFoundFromTrouble) {
  struct Case {
    std::string args;
    int status;
  };
  auto cases = [this] {
    dir_.WriteFile("clean.txt", "clean");
    dir_.WriteFile("ends.txt", "ends\n\n");
    return std::vector<Case>{
        {"-c " + Q("clean.txt"), 0},
        {"-c " + Q("ends.txt"), 1},
        {"-c " + Q("missing.txt"), 2},
        {"-c " + Q("ends.txt") + " " + Q("missing.txt"), 2},
        {"-c " + Q("missing.txt") + " " + Q("ends.txt"), 2},
        {"-n " + Q("ends.txt"), 0},
        {"-n " + Q("missing.txt"), 2},
        {"-i " + Q("missing.txt"), 2},
        {"--to " + Q("clean.txt") + " " + Q("ends.txt"), 2},  // no output folder
        {"-c", 2},
        {"--bogus " + Q("clean.txt"), 2},
        {"-c -e . " + Q(""), 2},  // an empty extension
        {"-i " + Q("clean.txt"), 0},
    };
  };
  for (const Case& c : cases()) {
    SCOPED_TRACE(c.args);
    CliResult r = Cli(c.args);
    EXPECT_EQ(r.status, c.status) << r.err;
  }
}

// Grouped short options and repeated --ext, as a user types them.
TEST_F(CliExitStatusTest, GroupedOptionsAndExtensions) {
  struct Case {
    std::string args;
    int status;
    std::string out;  // with -z or -q: the records alone
  };
  dir_.WriteFile("d/a.txt", "a\n\n");
  dir_.WriteFile("d/sub/b.md", "b\n\n");  // below: found after a.txt whatever the listing order
  dir_.WriteFile("d/c.c", "c\n\n");
  const std::string d = dir_ / "d";
  const Case cases[] = {
      // A folder's files are joined to it with the native separator.
      {"-cq -e txt " + Q("d"), 1, d + NativeSeparators("/a.txt\n")},
      {"-cz " + Q("d/a.txt"), 1, d + "/a.txt" + std::string(1, '\0')},
      {"-cqz -e txt " + Q("d"), 1, d + NativeSeparators("/a.txt") + std::string(1, '\0')},
      {"-cz -e .txt -e md " + Q("d"), 1,
       d + NativeSeparators("/a.txt") + std::string(1, '\0') + d + NativeSeparators("/sub/b.md") +
           std::string(1, '\0')},
      {"-czetxt " + Q("d"), 1, d + NativeSeparators("/a.txt") + std::string(1, '\0')},
      {"-cz --ext=.c " + Q("d"), 1, d + NativeSeparators("/c.c") + std::string(1, '\0')},
      {"-czq -e nothing " + Q("d"), 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    CliResult r = Cli(c.args);
    EXPECT_EQ(r.status, c.status) << r.err;
    EXPECT_EQ(r.out, c.out);
  }
  // Trimming with grouped options: -qo DIR, -ij1.
  CliResult to = Cli("-qo " + Q("out") + " " + Q("d/a.txt"));
  EXPECT_EQ(to.status, 0) << to.err;
  EXPECT_EQ(to.out, "");
  EXPECT_EQ(ReadWholeFile(dir_ / "out/a.txt"), "a");
  CliResult in_place = Cli("-qij1 " + Q("d/sub/b.md"));
  EXPECT_EQ(in_place.status, 0) << in_place.err;
  EXPECT_EQ(ReadWholeFile(dir_ / "d/sub/b.md"), "b");
}

}  // namespace
}  // namespace tailsweep
