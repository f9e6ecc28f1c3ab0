// Several workers against one: the same tree run with -j 1 and -j 4 prints
// the same bytes, ends with the same status and leaves the same files, in
// every mode, with failures, a skipped folder, a file listed twice and two
// sources with the same output among the files.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <thread>

#include "cli/cli_run.h"
#include "cli/interruption.h"
#include "engine/posix/posix_file_system.h"
#include "testsupport/cli_process.h"
#include "testsupport/faulty_file_system.h"
#include "testsupport/temp_dir.h"
#include "testsupport/test_privileges.h"

namespace tailsweep::cli {
namespace {

using testing_support::AsUnprivilegedCommandPrefix;

struct Outcome {
  int status;
  std::string out;
  std::string err;
  std::map<std::string, std::string> files;  // every file below the test folder, by relative path
};

std::string Replaced(std::string text, const std::string& from, const std::string& to) {
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at))
    text.replace(at, from.size(), to), at += to.size();
  return text;
}

std::string ReadAll(std::FILE* file) {
  std::string bytes(static_cast<std::size_t>(std::ftell(file)), '\0');
  std::rewind(file);
  bytes.resize(std::fread(bytes.data(), 1, bytes.size(), file));
  std::fclose(file);
  return bytes;
}

// Runs `options` and tells what it printed and left in `dir`, with "<dir>"
// for the folder's path.
Outcome RunAndLook(FileSystem& fs, const TempDir& dir, const Options& options) {
  std::FILE* printed = std::tmpfile();
  std::FILE* errors = std::tmpfile();
  InterruptionHandlers handlers;
  Outcome outcome;
  outcome.status = Run(fs, printed, errors, options);
  outcome.out = Replaced(ReadAll(printed), dir.path(), "<dir>");
  outcome.err = Replaced(ReadAll(errors), dir.path(), "<dir>");
  for (const auto& entry : std::filesystem::recursive_directory_iterator(dir.path()))
    if (entry.is_regular_file())
      outcome.files[entry.path().string().substr(dir.path().size())] =
          ReadWholeFile(entry.path().string());
  return outcome;
}

// Builds the tree in `dir` and runs `options` on it with `jobs` workers;
// paths in what is printed are given relative to "<dir>".
Outcome RunOnTree(Options options, int jobs) {
  TempDir dir;
  for (const char* folder : {"a", "b", "c"})
    for (int i = 0; i < 20; ++i) {
      const char* endings[] = {"\n\n", "", "\r\n", "\n"};
      dir.WriteFile(std::string("T/") + folder + "/f" + std::to_string(i) + ".txt",
                    folder + std::to_string(i) + endings[i % 4]);
    }
  dir.WriteFile("T/b/binary.dat", std::string("\0\0\n", 3));
  dir.WriteFile("T/bad.txt", "unreadable\n");
  dir.WriteFile("T/skipped/s.txt", "s\n");
  // Pairs of sources with the same output name, listed one after the other;
  // the earlier of each pair is the slower one.
  constexpr int kPairs = 8;
  for (int i = 0; i < kPairs; ++i) {
    dir.WriteFile("big/same" + std::to_string(i) + ".txt", std::string(1 << 20, 'x') + "\n");
    dir.WriteFile("small/same" + std::to_string(i) + ".txt", "small\n\n");
  }
  std::string out = dir.MakeFolder("out");

  PosixFileSystem real;
  FaultyFileSystem fs(real);
  fs.fail_read_at = 0;
  fs.only_path = dir / "T/bad.txt";
  fs.fail_listings_of = dir / "T/skipped/";
  options.jobs = jobs;
  if (options.mode == Mode::kTo) options.to_folder = out;
  options.paths = {dir / "T", dir / "T/a/f1.txt", dir / "missing.txt"};
  for (int i = 0; i < kPairs; ++i) {
    options.paths.push_back(dir / ("big/same" + std::to_string(i) + ".txt"));
    options.paths.push_back(dir / ("small/same" + std::to_string(i) + ".txt"));
  }
  return RunAndLook(fs, dir, options);
}

// Lists each of several files twice, by two paths that lead to it: a
// hard link, a symbolic link, a path through a linked folder, "x/.." and a
// path relative to the working folder. Runs `options` with `jobs` workers.
Outcome RunOnFilesListedTwice(Options options, int jobs) {
  TempDir dir;
  dir.MakeFolder("L/x");
  std::filesystem::create_directory_symlink("L", dir / "alias");
  std::string out = dir.MakeFolder("out");
  const std::string text = "text\n\n";
  constexpr int kFiles = 4;
  for (int i = 0; i < kFiles; ++i) {
    const std::string n = std::to_string(i);
    dir.WriteFile("L/hard" + n + ".txt", text);
    std::filesystem::create_hard_link(dir / ("L/hard" + n + ".txt"), dir / ("L/link" + n + ".txt"));
    dir.WriteFile("L/target" + n + ".txt", text);
    std::filesystem::create_symlink("target" + n + ".txt", dir / ("L/symbolic" + n + ".txt"));
    dir.WriteFile("L/spelled" + n + ".txt", text);
    dir.WriteFile("L/relative" + n + ".txt", text);
    for (const std::string& path :
         {dir / ("L/hard" + n + ".txt"), dir / ("L/link" + n + ".txt"),
          dir / ("L/target" + n + ".txt"), dir / ("L/symbolic" + n + ".txt"),
          dir / ("L/spelled" + n + ".txt"), dir / ("alias/x/../spelled" + n + ".txt"),
          dir / ("L/relative" + n + ".txt"), "L/relative" + n + ".txt"})
      options.paths.push_back(path);
  }
  options.jobs = jobs;
  if (options.mode == Mode::kTo) options.to_folder = out;
  const std::filesystem::path was = std::filesystem::current_path();
  std::filesystem::current_path(dir.path());
  // The first path of each file holds it open a while, so that with
  // several workers the second path comes up meanwhile.
  PosixFileSystem real;
  FaultyFileSystem fs(real);
  fs.after_open = [&](const std::string& path) {
    if (path.find("/link") == std::string::npos && path.find("/symbolic") == std::string::npos &&
        path.find("/x/..") == std::string::npos && path.front() == '/')
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
  };
  Outcome outcome = RunAndLook(fs, dir, options);
  std::filesystem::current_path(was);
  return outcome;
}

struct ModeCase {
  std::string what;
  Mode mode;
  bool null_terminated;
};

const ModeCase kEveryMode[] = {
    {"--to", Mode::kTo, false},         {"--in-place", Mode::kInPlace, false},
    {"--check", Mode::kCheck, false},   {"--dry-run", Mode::kDryRun, false},
    {"--check -z", Mode::kCheck, true}, {"--dry-run -z", Mode::kDryRun, true},
};

Options OptionsOf(const ModeCase& c) {
  Options options;
  options.mode = c.mode;
  options.null_terminated = c.null_terminated;
  return options;
}

void ExpectTheSame(const Outcome& four, const Outcome& one) {
  EXPECT_EQ(four.status, one.status);
  EXPECT_EQ(four.out, one.out);
  EXPECT_EQ(four.err, one.err);
  EXPECT_EQ(four.files, one.files);
}

TEST(CliJobs, FourWorkersDoWhatOneDoes) {
  for (const ModeCase& c : kEveryMode) {
    SCOPED_TRACE(c.what);
    Outcome one = RunOnTree(OptionsOf(c), 1);
    Outcome four = RunOnTree(OptionsOf(c), 4);
    ExpectTheSame(four, one);
    // The run met what it should: a failure, a folder left out, a refusal.
    EXPECT_NE(one.err.find("<dir>/T/bad.txt"), std::string::npos) << one.err;
    EXPECT_NE(one.err.find("skipped \"<dir>/T/skipped\""), std::string::npos) << one.err;
    if (c.mode == Mode::kTo) {
      EXPECT_NE(one.err.find("the result written earlier in this run from \"<dir>/big/same0.txt\""),
                std::string::npos)
          << one.err;
    }
  }
}

// A file reached by two paths is handled by one worker after the other, in
// list order, however the paths spell it.
TEST(CliJobs, FilesListedTwiceByOtherPathsAsWithOneWorker) {
  for (const ModeCase& c : kEveryMode) {
    SCOPED_TRACE(c.what);
    Outcome one = RunOnFilesListedTwice(OptionsOf(c), 1);
    Outcome four = RunOnFilesListedTwice(OptionsOf(c), 4);
    ExpectTheSame(four, one);
  }
}

// A system that gives no more threads leaves the run to the threads there
// are: with no process left to a user, -j 4 runs on the one thread and prints
// what -j 1 does.
TEST(CliJobs, NoThreadsToBeHadRunsOnOne) {
  TempDir dir;
  for (int i = 0; i < 20; ++i)
    dir.WriteFile("T/d" + std::to_string(i % 3) + "/f" + std::to_string(i) + ".txt",
                  i % 2 ? "text\n\n" : "text");
  std::filesystem::permissions(dir.path(), std::filesystem::perms::all);
  // The limit is set before privileges go: a user who may not enter the
  // checkout (a clone in /root) still runs the program that setpriv starts,
  // but could not start it from there again.
  const std::string prefix = "prlimit --nproc=1 " + AsUnprivilegedCommandPrefix();
  auto check = [&](const std::string& jobs) {
    return RunCli(TAILSWEEP_CLI, "--check -j " + jobs + " " + ShellQuoted(dir / "T"), dir.path(),
                  prefix);
  };
  CliResult one = check("1");
  CliResult four = check("4");
  EXPECT_EQ(one.status, 1) << one.err;
  EXPECT_EQ(four.status, one.status) << four.err;
  EXPECT_EQ(four.out, one.out);
  EXPECT_EQ(four.err, one.err);
}

}  // namespace
}  // namespace tailsweep::cli
