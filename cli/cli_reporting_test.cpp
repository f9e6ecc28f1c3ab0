// What the real tailsweep-cli tells: the files it changed, counts that
// predict --in-place, one order of records on every file system, and the
// progress line on a terminal.
#include <gtest/gtest.h>
#ifndef _WIN32
#include <fcntl.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "cli/name_escaping.h"
#include "testsupport/cli_process.h"
#include "testsupport/temp_dir.h"
#ifndef _WIN32
#include "testsupport/test_privileges.h"
#endif

#ifndef _WIN32
extern char** environ;
#endif

namespace tailsweep {
namespace {

using namespace std::string_literals;

std::string Q(const std::string& path) { return ShellQuoted(path); }
std::string Shown(const std::string& path) { return cli::EscapeName(path); }

std::string Replaced(std::string text, const std::string& from, const std::string& to) {
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at))
    text.replace(at, from.size(), to), at += to.size();
  return text;
}

// T/a.txt loses 1 byte, T/b.txt is clean, T/sub/c.txt loses 3.
void MakeTree(const TempDir& dir) {
  dir.WriteFile("T/a.txt", "a\n");
  dir.WriteFile("T/b.txt", "b");
  dir.WriteFile("T/sub/c.txt", "c\n\n\n");
}

// Every mode names what it changed or would change, one record a file, the
// summary last; -z ends records with NUL and sends the summary to standard
// error; --quiet keeps -i and --to silent. "1 byte", never "1 bytes".
TEST(CliReporting, ChangedFilesAreNamedWithTheSummaryLast) {
  struct Case {
    std::string options;  // "<out>" stands for the output folder
    std::string out;      // "<T>" stands for the tree, as printed
    std::string err;
  };
  const std::string trimmed = "3 files: 2 trimmed, 1 unchanged, 0 failed, 4 bytes removed\n";
  const std::string would =
      "3 files: 2 would be trimmed, 1 unchanged, 0 failed, 4 bytes would be removed\n";
  const Case cases[] = {
      {"-i", "<T>/a.txt: 1 byte\n<T>/sub/c.txt: 3 bytes\n" + trimmed, ""},
      {"--to <out>", "<T>/a.txt: 1 byte\n<T>/sub/c.txt: 3 bytes\n" + trimmed, ""},
      {"-n", "<T>/a.txt: 1 byte\n<T>/sub/c.txt: 3 bytes\n" + would, ""},
      {"-c", "<T>/a.txt\n<T>/sub/c.txt\n" + would, ""},
      {"-i -z", "<T>/a.txt: 1 byte\0<T>/sub/c.txt: 3 bytes\0"s, trimmed},
      {"--to <out> -z", "<T>/a.txt: 1 byte\0<T>/sub/c.txt: 3 bytes\0"s, trimmed},
      {"-i -q", "", ""},
      {"--to <out> --quiet", "", ""},
      {"-n -q", "<T>/a.txt: 1 byte\n<T>/sub/c.txt: 3 bytes\n", ""},
      {"-i -j 4", "<T>/a.txt: 1 byte\n<T>/sub/c.txt: 3 bytes\n" + trimmed, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.options);
    TempDir dir;
    MakeTree(dir);
    CliResult r =
        RunCli(TAILSWEEP_CLI, Replaced(c.options, "<out>", Q(dir / "out")) + " " + Q(dir / "T"),
               dir.path());
    EXPECT_EQ(r.status, c.options[1] == 'c' ? 1 : 0) << r.err;
    // The walk joins what it finds to T with the native separator.
    EXPECT_EQ(r.out, Replaced(NativeSeparators(c.out), "<T>", Shown(dir / "T")));
    EXPECT_EQ(r.err, c.err);
  }

  TempDir dir;
  dir.WriteFile("one.txt", "x\n");
  CliResult one = RunCli(TAILSWEEP_CLI, "-i " + Q(dir / "one.txt"), dir.path());
  EXPECT_EQ(one.out, Shown(dir / "one.txt") +
                         ": 1 byte\n1 file: 1 trimmed, 0 unchanged, 0 failed, 1 byte removed\n");
}

// Records come in one order whatever order the file system lists names in
// (they are made in reverse here): capitals and small letters alike, "_"
// after the letters, with one worker or several.
TEST(CliReporting, RecordsInOneOrder) {
  TempDir dir;
  const std::vector<std::string> names = {"1.txt",   "a.txt",   "B.txt",       "c/x.txt",
                                          "D/x.txt", "_/x.txt", "\xC3\xA9.txt"};
  const std::vector<std::string> in_order = {"1.txt",   "a.txt",   "B.txt",  "\xC3\xA9.txt",
                                             "c/x.txt", "D/x.txt", "_/x.txt"};
  for (auto name = names.rbegin(); name != names.rend(); ++name) dir.WriteFile("T/" + *name, "x\n");
  std::string expected;
  for (const std::string& name : in_order)
    expected += Shown(dir / "T" + NativeSeparators("/" + name)) + "\n";
  for (const char* jobs : {"1", "4"}) {
    SCOPED_TRACE(jobs);
    CliResult r =
        RunCli(TAILSWEEP_CLI, std::string("-c -q -j ") + jobs + " " + Q(dir / "T"), dir.path());
    EXPECT_EQ(r.out, expected);
  }
}

#ifndef _WIN32
// --dry-run counts what --in-place does: a file met again (listed twice,
// through a hard link, a symbolic link, overlapping folders) would be
// unchanged then, as it is under -i. POSIX only: links as the tree's own,
// followed with -L.
TEST(CliReporting, DryRunCountsEachFileOnTheDiskOnce) {
  for (const char* jobs : {"1", "4"}) {
    SCOPED_TRACE(jobs);
    TempDir dir;
    dir.WriteFile("T/a.txt", "a\n\n");
    dir.WriteFile("T/b.txt", "b\n");
    ASSERT_EQ(link((dir / "T/a.txt").c_str(), (dir / "T/hard.txt").c_str()), 0);
    ASSERT_EQ(symlink("b.txt", (dir / "T/soft.txt").c_str()), 0);
    const std::string args = std::string(" -L -j ") + jobs + " " + Q(dir / "T") + " " +
                             Q(dir / "T/a.txt") + " " + Q(dir / "T");
    CliResult dry = RunCli(TAILSWEEP_CLI, "-n" + args, dir.path());
    CliResult done = RunCli(TAILSWEEP_CLI, "-i" + args, dir.path());
    EXPECT_EQ(done.out,
              Shown(dir / "T/a.txt") + ": 2 bytes\n" + Shown(dir / "T/b.txt") +
                  ": 1 byte\n9 files: 2 trimmed, 7 unchanged, 0 failed, 3 bytes removed\n")
        << done.err;
    EXPECT_EQ(Replaced(dry.out, "would be ", ""), done.out);
    EXPECT_EQ(dry.status, done.status);
  }
}

// An existing output the runner owns, in a folder that refuses the hidden
// replacement: the failure names the folder, and the output keeps its content.
TEST(CliReporting, AFolderRefusingTheReplacementIsNamed) {
  TempDir dir;
  ASSERT_EQ(chmod(dir.path().c_str(), 0755), 0);
  dir.WriteFile("src/a.txt", "new\n");
  std::string out = dir.MakeFolder("out");
  std::string output = dir.WriteFile("out/a.txt", "former");
  std::string as_user;
  if (geteuid() == 0) {
    for (const std::string& path : {out, output}) ASSERT_EQ(chown(path.c_str(), 65534, 65534), 0);
    ASSERT_EQ(chmod((dir / "src").c_str(), 0755), 0);
    as_user = testing_support::AsUnprivilegedCommandPrefix();
  }
  ASSERT_EQ(chmod(out.c_str(), 0555), 0);
  CliResult r =
      RunCli(TAILSWEEP_CLI, "--to " + Q(out) + " " + Q(dir / "src/a.txt"), dir.path(), as_user);
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.err, "tailsweep-cli: Cannot replace \"" + Shown(output) + "\": the folder \"" +
                       Shown(out) + "\" refused the replacement: Permission denied.\n");
  EXPECT_EQ(ReadWholeFile(output), "former");
  chmod(out.c_str(), 0755);
}

// What tailsweep-cli drew on a terminal as its standard error.
struct TerminalRun {
  int status = -1;
  std::string drawn;
  std::chrono::steady_clock::duration took{};
};

TerminalRun RunOnTerminal(const std::vector<std::string>& args, const std::string& out) {
  TerminalRun run;
  int terminal = posix_openpt(O_RDWR | O_NOCTTY);
  if (terminal < 0 || grantpt(terminal) != 0 || unlockpt(terminal) != 0) return run;
  int screen = open(ptsname(terminal), O_RDWR | O_NOCTTY);
  std::vector<std::string> argv_strings = {TAILSWEEP_CLI};
  argv_strings.insert(argv_strings.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& arg : argv_strings) argv.push_back(arg.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_adddup2(&actions, screen, 2);
  posix_spawn_file_actions_addclose(&actions, terminal);
  const auto start = std::chrono::steady_clock::now();
  pid_t pid = -1;
  bool started = posix_spawn(&pid, TAILSWEEP_CLI, &actions, nullptr, argv.data(), environ) == 0;
  posix_spawn_file_actions_destroy(&actions);
  close(screen);
  // Read while it runs, so that a full terminal never holds it up.
  char buffer[4096];
  for (ssize_t n; started && (n = read(terminal, buffer, sizeof buffer)) > 0;)
    run.drawn.append(buffer, static_cast<std::size_t>(n));
  int raw = 0;
  if (started && waitpid(pid, &raw, 0) == pid && WIFEXITED(raw)) run.status = WEXITSTATUS(raw);
  run.took = std::chrono::steady_clock::now() - start;
  close(terminal);
  return run;
}

int Count(const std::string& text, const std::string& what) {
  int count = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
    ++count;
  return count;
}

// On a terminal the progress line is drawn at most ten times a second, also
// when records come between (each of these files is one), and once more for
// the last file; --quiet hides it.
// POSIX only: a pseudo-terminal.
TEST(CliReporting, ProgressAtMostTenTimesASecondAndNeverWhenQuiet) {
  TempDir dir;
  for (int i = 0; i < 3000; ++i) dir.WriteFile("T/f" + std::to_string(i) + ".txt", "x\n");
  TerminalRun shown = RunOnTerminal({"-c", dir / "T"}, dir / ".out");
  ASSERT_EQ(shown.status, 1) << shown.drawn;
  const int draws = Count(shown.drawn, "\r\033[K[");
  const auto tenths =
      std::chrono::duration_cast<std::chrono::milliseconds>(shown.took).count() / 100;
  EXPECT_GE(draws, 1);
  EXPECT_LE(draws, tenths + 2) << "in " << tenths << " tenths of a second";
  EXPECT_NE(shown.drawn.find("[3000/3000]"), std::string::npos) << "the last file shows";
  EXPECT_EQ(Count(ReadWholeFile(dir / ".out"), "\n"), 3001);

  for (const char* quiet : {"-q", "--quiet"}) {
    SCOPED_TRACE(quiet);
    TerminalRun hidden = RunOnTerminal({"-c", quiet, dir / "T"}, dir / ".out");
    EXPECT_EQ(hidden.status, 1);
    EXPECT_EQ(hidden.drawn, "");
  }
}
#endif

}  // namespace
}  // namespace tailsweep
