// Symbolic links in a walked tree, as the users they protect meet them: root
// trimming a shared tree where an ordinary user placed links to root's files,
// a link into a repository's own folder, and -L following the runner's own
// links but never a stranger's.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "testsupport/cli_process.h"
#include "testsupport/temp_dir.h"
#include "testsupport/test_privileges.h"

namespace tailsweep {
namespace {

using testing_support::CanActAsOtherUsers;
using testing_support::kNeedsRootReason;
using testing_support::RunUnprivileged;

class CliLinksTest : public ::testing::Test {
 protected:
  CliResult Cli(const std::string& args) { return RunCli(TAILSWEEP_CLI, args, dir_.path()); }
  std::string Q(const std::string& relative) { return ShellQuoted(dir_ / relative); }

  TempDir dir_;
};

// Root runs -i over a shared folder in which an ordinary user placed a link
// to root's file and one to root's folder elsewhere: left out by default
// (told in the summary, exit 0), named as skipped with -L and when named
// itself; root's files outside are never touched, root's own file is trimmed.
TEST_F(CliLinksTest, AnOrdinaryUsersLinksNeverLeadRootsRunOutOfTheTree) {
  if (!CanActAsOtherUsers()) GTEST_SKIP() << kNeedsRootReason;
  const std::string secret = "root's\n\n";
  dir_.WriteFile("etc/secret.conf", secret);
  dir_.WriteFile("etc/inner/other.conf", secret);
  std::string shared = dir_.MakeFolder("shared");
  ASSERT_EQ(chmod(dir_.path().c_str(), 0755), 0);
  ASSERT_EQ(chmod(shared.c_str(), 0777), 0);  // not sticky: the kernel's link rule stays out
  ASSERT_EQ(RunUnprivileged([&] {
              return symlink((dir_ / "etc/secret.conf").c_str(), (shared + "/x.log").c_str()) ==
                                 0 &&
                             symlink((dir_ / "etc/inner").c_str(), (shared + "/conf").c_str()) == 0
                         ? 0
                         : 1;
            }),
            0);

  struct Case {
    std::string args;
    int status;
    std::string summary_part;  // in standard output
    std::string err_part;      // in standard error; empty: nothing there
  };
  const std::string skipped = "\": it is a link that another user placed, which is not followed.";
  for (const Case& c : {
           Case{"-i " + Q("shared"), 0, "2 links not followed", ""},
           Case{"-i -j2 " + Q("shared"), 0, "2 links not followed", ""},
           Case{"-i -L " + Q("shared"), 2, "1 file: 1 trimmed",
                "skipped \"" + (dir_ / "shared/x.log") + skipped},
           Case{"-i " + Q("shared/x.log"), 2, "0 files",
                "skipped \"" + (dir_ / "shared/x.log") + skipped},
           Case{"-i -L " + Q("shared/conf"), 2, "0 files",
                "skipped \"" + (dir_ / "shared/conf") + skipped},
       }) {
    SCOPED_TRACE(c.args);
    dir_.WriteFile("shared/own.txt", "mine\n");
    CliResult r = Cli(c.args);
    EXPECT_EQ(r.status, c.status) << r.err;
    EXPECT_NE(r.out.find(c.summary_part), std::string::npos) << r.out;
    if (c.err_part.empty())
      EXPECT_EQ(r.err, "");
    else
      EXPECT_NE(r.err.find(c.err_part), std::string::npos) << r.err;
    EXPECT_EQ(ReadWholeFile(dir_ / "etc/secret.conf"), secret);
    EXPECT_EQ(ReadWholeFile(dir_ / "etc/inner/other.conf"), secret);
  }
  EXPECT_EQ(ReadWholeFile(dir_ / "shared/own.txt"), "mine\n") << "named alone, not walked";
}

// The runner's own links are followed with -L (to a file and to a folder),
// and left out without it.
TEST_F(CliLinksTest, FollowTakesTheRunnersOwnLinks) {
  for (bool follow : {false, true}) {
    SCOPED_TRACE(follow ? "-L" : "no -L");
    dir_.WriteFile("elsewhere/a.txt", "a\n");
    dir_.WriteFile("elsewhere/sub/b.txt", "b\n");
    dir_.WriteFile("T/own.txt", "own\n");
    std::remove((dir_ / "T/a.txt").c_str());
    std::remove((dir_ / "T/sub").c_str());
    ASSERT_EQ(symlink((dir_ / "elsewhere/a.txt").c_str(), (dir_ / "T/a.txt").c_str()), 0);
    ASSERT_EQ(symlink("../elsewhere/sub", (dir_ / "T/sub").c_str()), 0);
    CliResult r = Cli(std::string(follow ? "-i -L " : "-i ") + Q("T"));
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(ReadWholeFile(dir_ / "T/own.txt"), "own");
    EXPECT_EQ(ReadWholeFile(dir_ / "elsewhere/a.txt"), follow ? "a" : "a\n");
    EXPECT_EQ(ReadWholeFile(dir_ / "elsewhere/sub/b.txt"), follow ? "b" : "b\n");
    EXPECT_EQ(r.out.find("not followed") == std::string::npos, follow) << r.out;
  }
}

// An ordinary user runs -L over her own tree: her own links and root's are
// followed, a link that a third user placed there is named as skipped and
// its target keeps its line breaks.
TEST_F(CliLinksTest, FollowAsAnOrdinaryUserRefusesAThirdUsersLink) {
  if (!CanActAsOtherUsers()) GTEST_SKIP() << kNeedsRootReason;
  ASSERT_EQ(chmod(dir_.path().c_str(), 0755), 0);
  struct Case {
    std::string name;
    uid_t link_owner;
    bool followed;
  };
  const Case cases[] = {
      {"own.txt", 65534, true}, {"roots.txt", 0, true}, {"third.txt", 65533, false}};
  dir_.MakeFolder("T");
  for (const Case& c : cases) {
    std::string target = dir_.WriteFile("elsewhere/" + c.name, "x\n");
    std::string link = dir_ / ("T/" + c.name);
    ASSERT_EQ(symlink(target.c_str(), link.c_str()), 0);
    ASSERT_EQ(lchown(link.c_str(), c.link_owner, c.link_owner), 0);
    ASSERT_EQ(chown(target.c_str(), 65534, 65534), 0);
  }
  for (const char* folder : {"T", "elsewhere"})
    ASSERT_EQ(chown((dir_ / folder).c_str(), 65534, 65534), 0);
  CliResult r = RunCli(TAILSWEEP_CLI, "-i -L " + Q("T"), dir_.path(),
                       testing_support::AsUnprivilegedCommandPrefix());
  EXPECT_EQ(r.status, 2) << r.err;
  EXPECT_EQ(r.err, "tailsweep-cli: skipped \"" + (dir_ / "T/third.txt") +
                       "\": it is a link that another user placed, which is not followed.\n");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ReadWholeFile(dir_ / ("elsewhere/" + c.name)), c.followed ? "x" : "x\n");
  }
}

// A link into a repository's own folder is never walked, with -L neither:
// the repository's files keep their line breaks.
TEST_F(CliLinksTest, ALinkIntoAVersionControlFolderIsNeverFollowed) {
  dir_.WriteFile("proj/.git/HEAD", "ref: refs/heads/main\n");
  dir_.WriteFile("proj/.git/config", "[core]\n\n");
  dir_.WriteFile("work/notes.txt", "notes\n");
  ASSERT_EQ(symlink("../proj/.git", (dir_ / "work/meta").c_str()), 0);
  ASSERT_EQ(symlink("../proj/.git/HEAD", (dir_ / "work/HEAD").c_str()), 0);
  for (const char* args : {"-i ", "-i -L ", "-i -L -j2 "}) {
    SCOPED_TRACE(args);
    CliResult r = Cli(args + Q("work"));
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("2 links not followed"), std::string::npos) << r.out;
    EXPECT_EQ(ReadWholeFile(dir_ / "proj/.git/HEAD"), "ref: refs/heads/main\n");
    EXPECT_EQ(ReadWholeFile(dir_ / "proj/.git/config"), "[core]\n\n");
  }
  EXPECT_EQ(ReadWholeFile(dir_ / "work/notes.txt"), "notes");
}

}  // namespace
}  // namespace tailsweep
