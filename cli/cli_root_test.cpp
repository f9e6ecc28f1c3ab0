// The root folder and other file systems, through the real tailsweep-cli.
// Never the machine's own "/": the program runs as root inside a private
// mount namespace whose root is a temporary folder holding a copy of it and
// of the libraries it loads, so even a run over "/" there reaches only them.
#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "testsupport/cli_process.h"
#include "testsupport/temp_dir.h"

namespace tailsweep {
namespace {

class CliRootTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (geteuid() != 0) GTEST_SKIP() << "needs root for a mount namespace and chroot";
    if (std::system("command -v unshare >/dev/null && command -v chroot >/dev/null") != 0)
      GTEST_SKIP() << "needs unshare and chroot";
    root_ = dir_.MakeFolder("root");
    dir_.MakeFolder("root/proc");
    const std::string copy =
        "set -e; R=" + ShellQuoted(root_) + "; cp " + ShellQuoted(TAILSWEEP_CLI) +
        " \"$R/tailsweep-cli-under-test\"; for f in $(ldd " + ShellQuoted(TAILSWEEP_CLI) +
        " | grep -o '/[^ ]*'); do mkdir -p \"$R$(dirname \"$f\")\"; cp -L \"$f\" \"$R$f\"; done";
    ASSERT_EQ(std::system(copy.c_str()), 0);
    dir_.WriteFile("root/notes/a.txt", "a\n\n");
    dir_.WriteFile("root/b.txt", "b\n\n");
    ASSERT_EQ(symlink("/", (root_ + "/link-to-root").c_str()), 0);
  }

  // Runs the copy with `args` in a private mount namespace (with its own
  // /proc, which some builds need) whose root is root_, as root.
  CliResult InRoot(const std::string& args) {
    const std::string out = dir_ / "out.log", err = dir_ / "err.log";
    const std::string inner =
        "mount -t proc proc \"$R/proc\" && exec chroot \"$R\" "
        "/tailsweep-cli-under-test " +
        args;
    const std::string command = "R=" + ShellQuoted(root_) + " unshare --mount sh -c '" + inner +
                                "' >" + ShellQuoted(out) + " 2>" + ShellQuoted(err) + " </dev/null";
    int raw = std::system(command.c_str());
    return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, ReadWholeFile(out), ReadWholeFile(err)};
  }

  std::string Content(const std::string& relative) { return ReadWholeFile(root_ + "/" + relative); }

  TempDir dir_;
  std::string root_;
};

TEST_F(CliRootTest, InPlaceAndToRefuseTheRootHoweverItIsReached) {
  const char* refused[] = {
      "-i /",
      "-i //",
      "-i /.",
      "-i /..",
      "-i /notes/..",
      "-i /link-to-root",
      "-i .",
      "-ij4 /notes /",
      "-qi /link-to-root/",
      "--to /out /",
      "--to / /notes/a.txt",
      "--to //. /b.txt",
      "-o/ /b.txt",
  };
  for (const char* args : refused) {
    SCOPED_TRACE(args);
    CliResult r = InRoot(args);
    EXPECT_EQ(r.status, 2) << r.err;
    EXPECT_NE(r.err.find("--no-preserve-root"), std::string::npos) << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(Content("notes/a.txt"), "a\n\n");
    EXPECT_EQ(Content("b.txt"), "b\n\n");
  }
  // Reading "/" is no danger; a folder below it is no root.
  CliResult check = InRoot("-cq /");
  EXPECT_EQ(check.status, 1) << check.err;
  CliResult to = InRoot("-qo /out /notes");
  EXPECT_EQ(to.status, 0) << to.err;
  EXPECT_EQ(Content("out/a.txt"), "a");
  // Allowed when asked for.
  CliResult allowed = InRoot("--no-preserve-root -qi /");
  EXPECT_EQ(allowed.status, 0) << allowed.err;
  EXPECT_EQ(Content("notes/a.txt"), "a");
  EXPECT_EQ(Content("b.txt"), "b");
}

// -x stays on the file system of the folder named, as find -xdev does: a
// file system mounted below it is not entered, and nothing is said of it.
TEST_F(CliRootTest, OneFileSystemLeavesOtherMountsOut) {
  dir_.WriteFile("tree/a.txt", "a\n\n");
  dir_.MakeFolder("tree/mounted");
  const std::string tree = dir_ / "tree";
  struct Case {
    std::string options;
    std::string out;
  };
  const Case cases[] = {
      {"-c", tree + "/a.txt\n" + tree + "/mounted/m.txt\n"},
      {"-c -x", tree + "/a.txt\n"},
      {"-c --one-file-system", tree + "/a.txt\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.options);
    const std::string out = dir_ / "out.log", err = dir_ / "err.log";
    const std::string command = "T=" + ShellQuoted(tree) +
                                " unshare --mount sh -c 'mount -t tmpfs tmpfs \"$T/mounted\" && "
                                "printf \"m\\n\\n\" >\"$T/mounted/m.txt\" && exec " +
                                ShellQuoted(TAILSWEEP_CLI) + " -z " + c.options + " \"$T\"' >" +
                                ShellQuoted(out) + " 2>" + ShellQuoted(err) + " </dev/null";
    int raw = std::system(command.c_str());
    std::string records = ReadWholeFile(out);
    for (char& ch : records)
      if (ch == '\0') ch = '\n';
    EXPECT_EQ(WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, 1) << ReadWholeFile(err);
    EXPECT_EQ(records, c.out);
    EXPECT_EQ(ReadWholeFile(err).find("tailsweep-cli:"), std::string::npos) << ReadWholeFile(err);
  }
}

}  // namespace
}  // namespace tailsweep
#endif
