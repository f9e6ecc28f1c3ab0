// tailsweep-cli never passes what it did not look at: every path the folder
// walk leaves out for a reason other than its rules is named on standard
// error and makes the exit status 2, in every mode; names are bytes.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "cli/cli_run.h"
#include "cli/interruption.h"
#include "engine/posix/posix_file_system.h"
#include "testsupport/cli_process.h"
#include "testsupport/faulty_file_system.h"
#include "testsupport/long_paths.h"
#include "testsupport/temp_dir.h"
#include "testsupport/test_privileges.h"

namespace tailsweep {
namespace {

using Result = CliResult;

class CliSkippedTest : public ::testing::Test {
 protected:
  // Runs tailsweep-cli with `args` (already shell-quoted), after `prefix`.
  Result Cli(const std::string& args, const std::string& prefix = "") {
    return RunCli(TAILSWEEP_CLI, args, dir_.path(), prefix);
  }
  std::string Q(const std::string& path) { return ShellQuoted(path); }

  TempDir dir_;
};

const char* const kModes[] = {"--check", "--dry-run", "--in-place", "--to"};

// A file that ends in a line break, in a folder past the path limit: the
// walk reaches it from its parent, so every mode handles it as any other
// file (in place and into the output folder too) and prints its whole path.
TEST_F(CliSkippedTest, AFileDeeperThanThePathLimitIsHandledInEveryMode) {
  struct Case {
    const char* mode;
    int status;
    const char* deep_after;  // the deep source once the run is over
  };
  for (const Case& c : {Case{"--check", 1, "deep\n"}, Case{"--dry-run", 0, "deep\n"},
                        Case{"--in-place", 0, "deep"}, Case{"--to", 0, "deep\n"}}) {
    SCOPED_TRACE(c.mode);
    std::filesystem::remove_all(dir_ / "out");
    std::string out = dir_.MakeFolder("out");
    std::string t = dir_.MakeFolder("T");
    dir_.WriteFile("T/ok.txt", "ok");
    std::string deepest = MakeFolderChain(t, 4300);
    WriteFileAtLongPath(deepest + "/deep.txt", "deep\n");

    std::string args = std::string(c.mode) + " ";
    if (std::string(c.mode) == "--to") args += Q(out) + " ";
    Result r = Cli(args + Q(t));
    EXPECT_EQ(r.status, c.status) << r.err.substr(0, 300);
    EXPECT_EQ(r.err, "");
    EXPECT_NE(r.out.find(deepest + "/deep.txt"), std::string::npos) << r.out.substr(0, 200);
    EXPECT_EQ(ReadFileAtLongPath(deepest + "/deep.txt"), c.deep_after);
    if (std::string(c.mode) == "--to")
      EXPECT_EQ(ReadFileAtLongPath(out + deepest.substr(t.size()) + "/deep.txt"), "deep");
    RemoveTree(t);
    RemoveTree(out);
  }
}

// As a user the permission bits apply to, a folder that cannot be read fails
// the check even though every file that was read is clean; a name holding a
// line feed is escaped, so that each skipped path is one line.
TEST_F(CliSkippedTest, AnUnreadableFolderFailsTheCheckAsAnUnprivilegedUser) {
  std::string t = dir_.MakeFolder("T");
  dir_.WriteFile("T/ok.txt", "ok");
  dir_.WriteFile("T/L/secret.txt", "secret\n");
  dir_.WriteFile("T/M\nN/secret.txt", "secret\n");
  for (const std::string& folder : {dir_.path(), t}) ASSERT_EQ(chmod(folder.c_str(), 0755), 0);
  for (const char* locked : {"T/L", "T/M\nN"}) ASSERT_EQ(chmod((dir_ / locked).c_str(), 0), 0);
  std::string as_nobody = testing_support::AsUnprivilegedCommandPrefix();

  for (const char* mode : {"--check", "--dry-run"}) {
    SCOPED_TRACE(mode);
    Result r = Cli(std::string(mode) + " " + Q(t), as_nobody);
    EXPECT_EQ(r.status, 2);
    std::vector<std::string> lines;
    std::istringstream err(r.err);
    for (std::string line; std::getline(err, line);) lines.push_back(line);
    std::sort(lines.begin(), lines.end());
    const std::string why = "\": the folder cannot be read: Permission denied.";
    EXPECT_EQ(lines, (std::vector<std::string>{"tailsweep-cli: skipped \"" + t + "/L" + why,
                                               "tailsweep-cli: skipped \"" + t + "/M\\nN" + why}));
    EXPECT_EQ(r.out.substr(r.out.find('\n') + 1), "") << "only the summary: ok.txt is clean";
  }
}

// Names that are not valid UTF-8, or that hold "?" or control characters,
// are plain bytes: their files are checked and trimmed like any other.
TEST_F(CliSkippedTest, NamesThatAreNotTextAreHandled) {
  struct Case {
    const char* mode;
    int status;
    std::string content;  // of every file afterwards
  };
  const Case cases[] = {{"--check", 1, "x\n"}, {"--in-place", 0, "x"}};
  const std::string files[] = {"T/bad\xFF.txt", "T/d\xFE/in.txt", "T/what?/in.txt",
                               "T/ctl\x01/in.txt"};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    for (const std::string& file : files) dir_.WriteFile(file, "x\n");
    Result r = Cli(std::string(c.mode) + " " + Q(dir_ / "T"));
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.err, "");
    for (const std::string& file : files) EXPECT_EQ(ReadWholeFile(dir_ / file), c.content) << file;
    EXPECT_NE(r.out.find("4 files: 4 "), std::string::npos) << r.out;
  }
}

// A folder that vanishes while the walk is under way (here, while the files
// of its parent are listed) is named, and the check fails.
TEST_F(CliSkippedTest, AFolderThatVanishesMidWalkFailsTheCheck) {
  std::string t = dir_.MakeFolder("T");
  dir_.WriteFile("T/ok.txt", "ok");
  dir_.WriteFile("T/.dot", "");  // its attribute word is asked for while T is listed
  dir_.WriteFile("T/S/s.txt", "s\n");
  PosixFileSystem real;
  FaultyFileSystem disk(real);
  disk.before_file_attributes = [&](const std::string& path) {
    if (path == t + "/.dot") std::filesystem::remove_all(dir_ / "T/S");
  };
  cli::Options options;
  options.mode = cli::Mode::kCheck;
  options.paths = {t};
  std::FILE* out = std::tmpfile();
  std::FILE* errors = std::tmpfile();
  cli::InterruptionHandlers handlers;  // as the program runs, with no stop asked for
  int status = cli::Run(disk, out, errors, options);

  auto text = [](std::FILE* file) {
    std::string bytes(static_cast<std::size_t>(std::ftell(file)), '\0');
    std::rewind(file);
    bytes.resize(std::fread(bytes.data(), 1, bytes.size(), file));
    std::fclose(file);
    return bytes;
  };
  std::string printed = text(out);
  EXPECT_EQ(status, 2);
  EXPECT_EQ(text(errors), "tailsweep-cli: skipped \"" + t +
                              "/S\": the folder cannot be read: No such file or directory.\n");
  EXPECT_EQ(printed,
            "1 file: 0 would be trimmed, 1 unchanged, 0 failed, 0 bytes would be removed\n");
}

}  // namespace
}  // namespace tailsweep
