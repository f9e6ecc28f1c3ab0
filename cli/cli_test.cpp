// Runs the real tailsweep-cli binary on real files, as a user would.
#include <gtest/gtest.h>
#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "cli/name_escaping.h"
#include "testsupport/cli_process.h"
#include "testsupport/temp_dir.h"
#ifndef _WIN32
#include "testsupport/test_privileges.h"
#endif

namespace tailsweep {
namespace {

using Result = CliResult;

class CliTest : public ::testing::Test {
 protected:
  // Runs tailsweep-cli with `args` (already shell-quoted where needed).
  Result Cli(const std::string& args) { return RunCli(TAILSWEEP_CLI, args, dir_.path()); }
  std::string Q(const std::string& path) { return ShellQuoted(path); }
  std::string Content(const std::string& relative) { return ReadWholeFile(dir_ / relative); }
  // A path as tailsweep-cli prints it (escaped: on Windows "\" shows as "\\").
  std::string Shown(const std::string& path) { return cli::EscapeName(path); }
  // The summary: the last line printed, after the records of what changed.
  static std::string Summary(const std::string& out) {
    std::size_t start = out.size() < 2 ? 0 : out.rfind('\n', out.size() - 2);
    return start == std::string::npos || out.size() < 2 ? out : out.substr(start + 1);
  }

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
  EXPECT_EQ(r.out, Shown(dir_ / "a.txt") + ": 4 bytes\n" + Shown(dir_ / "c.txt") +
                       ": 1 byte\n3 files: 2 trimmed, 1 unchanged, 0 failed, 5 bytes removed\n");
  EXPECT_EQ(r.err, "") << "no progress line when standard error is not a terminal";
}

#ifndef _WIN32
// POSIX only (the write lease): a file another program holds open is left
// as it is and named; the others are trimmed.
TEST_F(CliTest, InPlaceLeavesAFileOpenElsewhere) {
  std::string log = dir_.WriteFile("log.txt", "line\n\n");
  dir_.WriteFile("b.txt", "b\n");
  int viewer = open(log.c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(viewer, 0);
  Result r = Cli("-i " + Q(log) + " " + Q(dir_ / "b.txt"));
  close(viewer);
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find("Cannot shorten \"" + Shown(log) + "\": another program has it open."),
            std::string::npos)
      << r.err;
  EXPECT_EQ(Content("log.txt"), "line\n\n");
  EXPECT_EQ(Content("b.txt"), "b");
}
#endif

#ifndef _WIN32
// POSIX only (other users): another user's folder with that user's link at
// the output name, leading to the runner's own file: refused and named.
TEST_F(CliTest, ToFolderNeverWritesThroughAnotherUsersLink) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to act as two users";
  ASSERT_EQ(chmod(dir_.path().c_str(), 0755), 0);
  std::string home = dir_.MakeFolder("home");
  std::string bashrc = dir_.WriteFile("home/.bashrc", "precious\n");
  std::string csv = dir_.WriteFile("home/a.csv", "1,2\n");
  std::string clean = dir_.MakeFolder("clean");
  for (const auto& path : {home, bashrc, csv}) ASSERT_EQ(chown(path.c_str(), 65534, 65534), 0);
  ASSERT_EQ(chown(clean.c_str(), 65533, 65533), 0);
  ASSERT_EQ(chmod(clean.c_str(), 0777), 0);
  std::string link = clean + "/a.csv";
  ASSERT_EQ(symlink(bashrc.c_str(), link.c_str()), 0);
  ASSERT_EQ(lchown(link.c_str(), 65533, 65533), 0);

  Result r = RunCli(TAILSWEEP_CLI, "--to " + Q(clean) + " " + Q(csv), dir_.path(),
                    "setpriv --reuid=65534 --regid=65534 --clear-groups ");
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find("\"" + link + "\": it is a link that another user placed."),
            std::string::npos)
      << r.err;
  EXPECT_EQ(Content("home/.bashrc"), "precious\n");
}
#endif

TEST_F(CliTest, ToFolderLeavesSourcesAlone) {
  dir_.WriteFile("src/a.txt", "one\n\n");
  dir_.MakeFolder("out");
  Result r = Cli("--to " + Q(dir_ / "out") + " " + Q(dir_ / "src/a.txt"));
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(Content("src/a.txt"), "one\n\n");
  EXPECT_EQ(Content("out/a.txt"), "one");
}

// A missing output folder is made with its missing parents; a file on the
// way is refused as "not a folder", and nothing is written.
TEST_F(CliTest, ToFolderMakesAMissingFolderWithItsParents) {
  dir_.WriteFile("src/a.txt", "one\n\n");
  Result made = Cli("--to " + Q(dir_ / "new/deeper/out") + " " + Q(dir_ / "src/a.txt"));
  EXPECT_EQ(made.status, 0) << made.err;
  EXPECT_EQ(Content("new/deeper/out/a.txt"), "one");

  std::string file = dir_.WriteFile("plain.txt", "x");
  for (const std::string& to : {file, file + "/out"}) {
    SCOPED_TRACE(to);
    Result refused = Cli("--to " + Q(to) + " " + Q(dir_ / "src/a.txt"));
    EXPECT_EQ(refused.status, 2);
#ifndef _WIN32
    EXPECT_EQ(refused.err, "tailsweep-cli: Cannot use \"" + Shown(file) +
                               "\" as the output folder: it is not a folder.\n");
#else
    // Windows reaches the folder by path, naming each step as the run joins
    // the names it walked ("/" after the drive's folder).
    EXPECT_NE(refused.err.find("plain.txt\" as the output folder: it is not a folder.\n"),
              std::string::npos)
        << refused.err;
#endif
    EXPECT_EQ(Content("plain.txt"), "x");
  }
}

#ifndef _WIN32
// POSIX only (other users): a link among the folders on the way is followed
// only when the runner placed it in a folder nobody else can change.
TEST_F(CliTest, ToFolderIsNeverMadeThroughAnotherUsersLink) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to act as two users";
  // The runner's own folders, which only the runner and root can change,
  // and beside them a folder that anyone can.
  dir_.WriteFile("src/a.txt", "one\n\n");
  std::string elsewhere = dir_.MakeFolder("elsewhere");
  std::string open_folder = dir_.MakeFolder("open");
  for (const auto& path : {dir_.path(), elsewhere}) ASSERT_EQ(chown(path.c_str(), 65534, 65534), 0);
  ASSERT_EQ(chmod(dir_.path().c_str(), 0755), 0);
  ASSERT_EQ(chmod((dir_ / "src").c_str(), 0755), 0);
  ASSERT_EQ(chmod(open_folder.c_str(), 0777), 0);
  struct Case {
    const char* name;
    std::string link;
    uid_t owner;
    std::string refusal;  // empty: made through the link
  };
  const Case cases[] = {
      {"stranger's link", dir_ / "via", 65533, "it is a link that another user placed."},
      {"own link", dir_ / "via", 65534, ""},
      {"own link in a folder anyone can change", open_folder + "/via", 65534,
       "another user can change the folder \"" + open_folder + "\" that holds it."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove(c.link);
    std::filesystem::remove_all(elsewhere + "/out");
    ASSERT_EQ(symlink(elsewhere.c_str(), c.link.c_str()), 0);
    ASSERT_EQ(lchown(c.link.c_str(), c.owner, c.owner), 0);
    Result r = RunCli(TAILSWEEP_CLI, "--to " + Q(c.link + "/out") + " " + Q(dir_ / "src/a.txt"),
                      dir_.path(), "setpriv --reuid=65534 --regid=65534 --clear-groups ");
    if (!c.refusal.empty()) {
      EXPECT_EQ(r.status, 2);
      EXPECT_EQ(r.err, "tailsweep-cli: Cannot use \"" + c.link +
                           "\" as the output folder: " + c.refusal + "\n");
      EXPECT_FALSE(std::filesystem::exists(elsewhere + "/out"));
    } else {
      EXPECT_EQ(r.status, 0) << r.err;
      EXPECT_EQ(ReadWholeFile(elsewhere + "/out/a.txt"), "one");
    }
  }
}
#endif

#ifndef _WIN32
// POSIX only (other users): root's run into another user's folder (in one of
// root's), where she made the output beforehand (0666, hers): a private source's result is not
// written into her file; a source she may read is, and the file stays hers.
TEST_F(CliTest, ToFolderKeepsAPrivateResultOutOfAnotherUsersFile) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to act as two users";
  ASSERT_EQ(chmod(dir_.path().c_str(), 0755), 0);
  std::string csv = dir_.WriteFile("src/a.csv", "1,2\n\n");
  std::string clean = dir_.MakeFolder("shared/clean");
  std::string hers = dir_.WriteFile("shared/clean/a.csv", "hers");
  for (const auto& path : {clean, hers}) ASSERT_EQ(chown(path.c_str(), 65533, 65533), 0);
  ASSERT_EQ(chmod(hers.c_str(), 0666), 0);
  for (mode_t mode : {0600, 0644}) {
    SCOPED_TRACE(mode);
    ASSERT_EQ(chmod(csv.c_str(), mode), 0);
    Result r = Cli("--to " + Q(clean) + " " + Q(csv));
    if (mode == 0600) {
      EXPECT_EQ(r.status, 2);
      EXPECT_NE(
          r.err.find("Cannot write \"" + Shown(hers) +
                     "\": it belongs to another user who may not read \"" + Shown(csv) + "\"."),
          std::string::npos)
          << r.err;
      EXPECT_EQ(Content("shared/clean/a.csv"), "hers");
    } else {
      EXPECT_EQ(r.status, 0) << r.err;
      EXPECT_EQ(Content("shared/clean/a.csv"), "1,2");
    }
    struct stat st;
    ASSERT_EQ(stat(hers.c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, 65533u);
  }
}
#endif

// A result never replaces a file of the same run: the second of two files
// with one name, or a source that sits in the output folder.
TEST_F(CliTest, ToFolderNeverReplacesFilesOfTheRun) {
  dir_.WriteFile("x/readme.txt", "from x\n");
  dir_.WriteFile("y/readme.txt", "from y\n");
  dir_.MakeFolder("out");
  Result twins = Cli("--to " + Q(dir_ / "out") + " " + Q(dir_ / "x/readme.txt") + " " +
                     Q(dir_ / "y/readme.txt"));
  EXPECT_EQ(twins.status, 2);
  EXPECT_EQ(Content("out/readme.txt"), "from x");
  EXPECT_NE(twins.err.find(Shown(dir_ / "x/readme.txt")), std::string::npos) << twins.err;
  EXPECT_NE(twins.err.find(Shown(dir_ / "y/readme.txt")), std::string::npos) << twins.err;

  dir_.WriteFile("d/readme.txt", "top\n");
  dir_.WriteFile("d/sub/readme.txt", "sub\n");
  Result nested = Cli("--to " + Q(dir_ / "d") + " " + Q(dir_ / "d/sub/readme.txt") + " " +
                      Q(dir_ / "d/readme.txt"));
  EXPECT_EQ(nested.status, 2);
  EXPECT_EQ(Content("d/readme.txt"), "top");
  EXPECT_EQ(Content("d/sub/readme.txt"), "sub\n");
  EXPECT_EQ(Summary(nested.out), "2 files: 1 trimmed, 0 unchanged, 1 failed, 1 byte removed\n");
}

#ifndef _WIN32
// The same file named twice, in two spellings, is one file and not two
// sources with one output name: no refusal. POSIX only: relative paths from
// a shell's working folder.
TEST_F(CliTest, ToFolderTakesTwoSpellingsOfOneFileAsOneFile) {
  dir_.WriteFile("src/a.txt", "same\n\n");
  dir_.MakeFolder("out");
  Result r = RunCli(TAILSWEEP_CLI, "--to out src/a.txt ./src/a.txt", dir_.path(),
                    "cd " + Q(dir_.path()) + " && ");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(Content("out/a.txt"), "same");
  EXPECT_EQ(Content("src/a.txt"), "same\n\n");
}
#endif

#ifndef _WIN32
// A folder argument's files keep their place below it, as a recursive copy
// puts them; a file argument goes to OUT/name. POSIX only: the folders'
// permission bits and the umask.
TEST_F(CliTest, ToFolderMirrorsFolderArguments) {
  dir_.WriteFile("tree/a/readme.txt", "from a\n");
  dir_.WriteFile("tree/b/readme.txt", "from b\r\n");
  dir_.WriteFile("tree/a/deep/notes.txt", "deep\n\n");
  dir_.WriteFile("lone/readme.md", "lone\n");
  ASSERT_EQ(chmod((dir_ / "tree/a").c_str(), 0750), 0);
  ASSERT_EQ(chmod((dir_ / "tree/a/deep").c_str(), 0705), 0);
  dir_.MakeFolder("out");
  mode_t umask_now = umask(022);
  Result r =
      Cli("--to " + Q(dir_ / "out") + " " + Q(dir_ / "tree/") + " " + Q(dir_ / "lone/readme.md"));
  umask(umask_now);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(Content("out/a/readme.txt"), "from a");
  EXPECT_EQ(Content("out/b/readme.txt"), "from b");
  EXPECT_EQ(Content("out/a/deep/notes.txt"), "deep");
  EXPECT_EQ(Content("out/readme.md"), "lone");
  EXPECT_EQ(NamesIn(dir_ / "out"), (std::vector<std::string>{"a", "b", "readme.md"}));
  struct stat st;
  ASSERT_EQ(stat((dir_ / "out/a").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0750u);
  ASSERT_EQ(stat((dir_ / "out/a/deep").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0705u | 0700u) << "the owner may always put results in";
  EXPECT_EQ(Content("tree/a/readme.txt"), "from a\n");
}
#endif

// Two folder arguments whose trees share a relative path would produce the
// same output: the second is refused, naming both sources.
TEST_F(CliTest, ToFolderRefusesTheSecondOfTwoSameOutputs) {
  dir_.WriteFile("one/sub/readme.txt", "from one\n");
  dir_.WriteFile("two/sub/readme.txt", "from two\n");
  dir_.WriteFile("two/other.txt", "other\n");
  dir_.MakeFolder("out");
  Result r = Cli("--to " + Q(dir_ / "out") + " " + Q(dir_ / "one") + " " + Q(dir_ / "two"));
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(Content("out/sub/readme.txt"), "from one");
  EXPECT_EQ(Content("out/other.txt"), "other");
  EXPECT_EQ(r.err, "tailsweep-cli: Cannot write \"" + Shown(dir_ / "out/sub/readme.txt") +
                       "\": it would replace the result written earlier in this run from \"" +
                       Shown(dir_ / "one" + NativeSeparators("/sub/readme.txt")) +
                       "\" with the result of \"" +
                       Shown(dir_ / "two" + NativeSeparators("/sub/readme.txt")) + "\".\n");
  EXPECT_EQ(Summary(r.out), "3 files: 2 trimmed, 0 unchanged, 1 failed, 2 bytes removed\n");
}

#ifndef _WIN32
// A link or a file in the output folder where a sub-folder belongs fails the
// files meant for it and is never followed; the rest of the run goes on.
// POSIX only, up to the #endif below: symbolic links, the immutable flag and
// permission bits.
TEST_F(CliTest, ToFolderNeverWritesThroughALinkInTheOutput) {
  dir_.WriteFile("tree/a/x.txt", "x\n");
  dir_.WriteFile("tree/b/y.txt", "y\n");
  dir_.WriteFile("tree/c/z.txt", "z\n");
  std::string elsewhere = dir_.MakeFolder("elsewhere");
  dir_.MakeFolder("out");
  ASSERT_EQ(symlink(elsewhere.c_str(), (dir_ / "out/a").c_str()), 0);
  dir_.WriteFile("out/c", "a file");
  Result r = Cli("--to " + Q(dir_ / "out") + " " + Q(dir_ / "tree"));
  EXPECT_EQ(r.status, 2);
  EXPECT_TRUE(NamesIn(elsewhere).empty());
  EXPECT_EQ(Content("out/b/y.txt"), "y");
  EXPECT_EQ(Content("out/c"), "a file");
  EXPECT_NE(r.err.find("\"" + dir_ / "out/a/x.txt" + "\": \"" + dir_ / "out/a" + "\" is a link"),
            std::string::npos)
      << r.err;
  EXPECT_NE(
      r.err.find("\"" + dir_ / "out/c/z.txt" + "\": \"" + dir_ / "out/c" + "\" is not a folder"),
      std::string::npos)
      << r.err;
}

// An output the user may not write is a failure naming it; it keeps its
// content. Without the immutable flag, as a user the permission bits bind.
TEST_F(CliTest, UnwritableOutputFailsNamingIt) {
  dir_.WriteFile("src/a.txt", "new\n");
  std::string output = dir_.WriteFile("out/a.txt", "former");
  testing_support::ImmutableFile immutable(output);
  std::string as_user = "";
  if (!immutable.ok()) {
    for (const char* folder : {"", "src", "out"})
      ASSERT_EQ(chmod((dir_ / folder).c_str(), 0755), 0);
    ASSERT_EQ(chmod(output.c_str(), 0444), 0);
    as_user = testing_support::AsUnprivilegedCommandPrefix();
  }
  Result r = RunCli(TAILSWEEP_CLI, "--to " + Q(dir_ / "out") + " " + Q(dir_ / "src/a.txt"),
                    dir_.path(), as_user);
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find(output), std::string::npos) << r.err;
  EXPECT_EQ(Content("out/a.txt"), "former");
}

#endif

TEST_F(CliTest, DryRunAndCheckChangeNothing) {
  dir_.WriteFile("t/a.txt", "a\r\n");
  dir_.WriteFile("t/b.txt", "b");
  dir_.WriteFile("t/sub/c.txt", "c\n\n\n");
  Result dry = Cli("-n " + Q(dir_ / "t"));
  EXPECT_EQ(dry.status, 0);
  EXPECT_EQ(dry.out, Shown(dir_ / "t" + NativeSeparators("/a.txt")) + ": 2 bytes\n" +
                         Shown(dir_ / "t" + NativeSeparators("/sub/c.txt")) +
                         ": 3 bytes\n3 files: 2 would be trimmed, 1 unchanged, 0 failed, 5 bytes "
                         "would be removed\n");
  Result check = Cli("--check --quiet " + Q(dir_ / "t"));
  EXPECT_EQ(check.status, 1);
  EXPECT_EQ(check.out, Shown(dir_ / "t" + NativeSeparators("/a.txt")) + "\n" +
                           Shown(dir_ / "t" + NativeSeparators("/sub/c.txt")) + "\n");
  EXPECT_EQ(Content("t/a.txt"), "a\r\n");

  Cli("-i " + Q(dir_ / "t"));
  Result clean = Cli("-c " + Q(dir_ / "t"));
  EXPECT_EQ(clean.status, 0);
  EXPECT_EQ(clean.out,
            "3 files: 0 would be trimmed, 3 unchanged, 0 failed, 0 bytes would be removed\n");
}

#ifndef _WIN32
// Each file is one record: a line with the name escaped (bash's printf '%b'
// gives the name back), or with --null the raw name ending in NUL, the
// summary then on standard error. POSIX only, up to the #endif below: names
// with control characters and bytes that are not UTF-8, which Windows names
// cannot hold; bash; /dev/full.
TEST_F(CliTest, NamesWithControlCharactersStayOneRecordEach) {
  const std::vector<std::string> names = {"t/new\nline.txt", "t/back\\slash\\n.txt",
                                          "t/tab\there.txt", "single/latin1 \xe9.txt"};
  std::vector<std::string> paths;
  for (const std::string& name : names) paths.push_back(dir_.WriteFile(name, "x\n"));
  std::sort(paths.begin(), paths.end());
  // A folder and, given as it is, a file whose name is not UTF-8.
  const std::string files = Q(dir_ / "t") + " " + Q(dir_ / names.back());
  const std::string summary =
      "4 files: 4 would be trimmed, 0 unchanged, 0 failed, 4 bytes would be removed\n";
  auto split = [](const std::string& text, char end) {
    std::vector<std::string> records;
    for (size_t start = 0, stop; (stop = text.find(end, start)) != std::string::npos;
         start = stop + 1)
      records.push_back(text.substr(start, stop - start));
    return records;
  };

  Result lines = Cli("--check --quiet " + files);
  EXPECT_EQ(lines.status, 1);
  std::vector<std::string> decoded;
  for (const std::string& line : split(lines.out, '\n')) {
    std::string file = dir_ / ".line";
    std::FILE* f = std::fopen(file.c_str(), "w");
    std::fputs(line.c_str(), f);
    std::fclose(f);
    std::string printed = dir_ / ".decoded";
    std::string command = "bash -c 'printf %b \"$(cat \"$0\")\"' " + Q(file) + " >" + Q(printed);
    ASSERT_EQ(std::system(command.c_str()), 0);
    decoded.push_back(ReadWholeFile(printed));
  }
  std::sort(decoded.begin(), decoded.end());
  EXPECT_EQ(decoded, paths) << lines.out;
  EXPECT_NE(lines.out.find("t/new\\nline.txt\n"), std::string::npos) << lines.out;

  Result dry = Cli("--dry-run " + files);
  EXPECT_EQ(dry.status, 0);
  EXPECT_EQ(split(dry.out, '\n').size(), names.size() + 1) << dry.out;
  EXPECT_NE(dry.out.find("t/new\\nline.txt: 1 byte\n"), std::string::npos) << dry.out;

  EXPECT_NE(dry.out.find("/latin1 \\xe9.txt: 1 byte\n"), std::string::npos) << dry.out;

  for (const std::string mode : {"--check", "-n"}) {
    SCOPED_TRACE(mode);
    Result raw = Cli(mode + " -z " + files);
    std::vector<std::string> records = split(raw.out, '\0');
    EXPECT_EQ(raw.out.back(), '\0');
    if (mode == "-n")
      for (std::string& record : records) record = record.substr(0, record.rfind(": 1 byte"));
    std::sort(records.begin(), records.end());
    EXPECT_EQ(records, paths);
    EXPECT_EQ(raw.err, summary) << "the summary is no record";
  }
}

// A report lost on a full device is a failure, said on standard error.
TEST_F(CliTest, FullStandardOutputIsAFailure) {
  dir_.WriteFile("a.txt", "a\n");
  for (const std::string args : {"-n a.txt", "--check a.txt", "-i a.txt", "--help"}) {
    SCOPED_TRACE(args);
    std::string command =
        "cd " + Q(dir_.path()) + " && '" + TAILSWEEP_CLI + "' " + args + " >/dev/full 2>.err";
    int raw = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(raw));
    EXPECT_EQ(WEXITSTATUS(raw), 2);
    EXPECT_EQ(Content(".err"),
              "tailsweep-cli: cannot write to standard output: No space left on device.\n");
  }
  EXPECT_EQ(Content("a.txt"), "a") << "the work itself was done";
}
#endif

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

#ifndef _WIN32
// POSIX only: the name is given relative to the folder a shell's cd chose.
TEST_F(CliTest, DashNamedFileAfterDoubleDash) {
  dir_.WriteFile("-x", "dash\n");
  std::string command = "cd " + Q(dir_.path()) + " && '" + TAILSWEEP_CLI + "' -i -- -x";
  EXPECT_EQ(std::system(command.c_str()), 0);
  EXPECT_EQ(Content("-x"), "dash");
}
#endif

TEST_F(CliTest, MissingFileFailsAloneAndTheRestIsDone) {
  dir_.WriteFile("a.txt", "a\n");
  dir_.WriteFile("b.txt", "b\n");
  Result r = Cli("-i " + Q(dir_ / "a.txt") + " " + Q(dir_ / "gone.txt") + " " + Q(dir_ / "b.txt"));
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(Content("a.txt"), "a");
  EXPECT_EQ(Content("b.txt"), "b");
  ASSERT_EQ(r.err.rfind("tailsweep-cli: ", 0), 0u) << r.err;
  EXPECT_NE(r.err.find("gone.txt"), std::string::npos);
  EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << "one error line";
  EXPECT_EQ(Summary(r.out), "3 files: 2 trimmed, 0 unchanged, 1 failed, 2 bytes removed\n");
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
