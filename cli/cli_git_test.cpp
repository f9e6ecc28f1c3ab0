// --git, --staged and --exclude through the real tailsweep-cli, on real
// repositories made with git in a temporary folder.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "testsupport/cli_process.h"
#include "testsupport/temp_dir.h"

namespace tailsweep {
namespace {

std::string Contents(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

class CliGitTest : public ::testing::Test {
 protected:
  // Runs git in `folder` with `args` (shell-quoted where needed), quietly, as
  // a user with a name; false when git failed.
  bool Git(const std::string& folder, const std::string& args) {
    const std::string command = "git -C " + ShellQuoted(folder) +
                                " -c user.name=T -c user.email=t@example.invalid"
                                " -c init.defaultBranch=main -c core.autocrlf=false " +
                                args + " >/dev/null 2>&1";
    return std::system(command.c_str()) == 0;
  }
  // What git prints in `folder` for `args`, without the final line feed.
  std::string GitOutput(const std::string& folder, const std::string& args) {
    std::string output;
    if (std::FILE* git = popen(("git -C " + ShellQuoted(folder) + " " + args).c_str(), "r")) {
      char block[256];
      while (std::size_t got = std::fread(block, 1, sizeof block, git)) output.append(block, got);
      pclose(git);
    }
    while (!output.empty() && output.back() == '\n') output.pop_back();
    return output;
  }
  CliResult Cli(const std::string& args) { return RunCli(TAILSWEEP_CLI, args, scratch_.path()); }

  // A repository with a tracked file that ends in a break, a clean one, an
  // ignored build folder, an untracked file, a tracked link and a submodule
  // entry.
  std::string MakeRepository() {
    const std::string repo = dir_.MakeFolder("repo");
    EXPECT_TRUE(Git(repo, "init"));
    dir_.WriteFile("repo/.gitignore", "build/");
    dir_.WriteFile("repo/a.txt", "a\n");
    dir_.WriteFile("repo/clean.txt", "c");
    dir_.WriteFile("repo/src/b.c", "b\r\n\r\n");
    dir_.WriteFile("repo/build/out.txt", "ignored\n");
    std::filesystem::create_symlink("a.txt", repo + "/link.txt");
    EXPECT_TRUE(Git(repo, "add .gitignore a.txt clean.txt src link.txt"));
    EXPECT_TRUE(Git(repo,
                    "update-index --add --cacheinfo "
                    "160000,0123456789012345678901234567890123456789,sub"));
    EXPECT_TRUE(Git(repo, "commit -qm first"));
    dir_.WriteFile("repo/untracked.txt", "u\n");
    return repo;
  }

  TempDir dir_;
  TempDir scratch_;
};

// Only tracked files, under their paths; ignored and untracked files,
// submodules and links are left out; --exclude applies below the folder.
TEST_F(CliGitTest, GitTakesTheTrackedFiles) {
  const std::string repo = MakeRepository();
  struct Case {
    std::string args;
    std::string out;
  };
  const Case cases[] = {
      {"--check --git " + ShellQuoted(repo), repo + "/a.txt\n" + repo + "/src/b.c\n"},
      {"--check --git " + ShellQuoted(repo + "/src/"), repo + "/src/b.c\n"},
      {"--check --git --exclude 'src/' " + ShellQuoted(repo), repo + "/a.txt\n"},
      {"--check --git --exclude '*.c' --exclude a.txt " + ShellQuoted(repo), ""},
      // A file argument is taken as it is.
      {"--check --git " + ShellQuoted(repo + "/untracked.txt"), repo + "/untracked.txt\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    CliResult r = Cli("-q " + c.args);
    EXPECT_EQ(r.out, c.out);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.status, c.out.empty() ? 0 : 1);
  }
  CliResult r = Cli("-q --in-place --git " + ShellQuoted(repo));
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(Contents(repo + "/a.txt"), "a");
  EXPECT_EQ(Contents(repo + "/src/b.c"), "b");
  EXPECT_EQ(Contents(repo + "/build/out.txt"), "ignored\n");
  EXPECT_EQ(Contents(repo + "/untracked.txt"), "u\n");
}

// What the commit will hold is checked, not the working copy.
TEST_F(CliGitTest, StagedChecksTheStagedContents) {
  const std::string repo = MakeRepository();
  dir_.WriteFile("repo/a.txt", "a");  // committed with a break, fixed, not staged
  dir_.WriteFile("repo/clean.txt", "c\n\n");
  EXPECT_TRUE(Git(repo, "add clean.txt"));
  dir_.WriteFile("repo/clean.txt", "c");  // staged with breaks, fixed since
  dir_.WriteFile("repo/new.txt", "n\r\n");
  dir_.WriteFile("repo/bin.dat", std::string("x\0y\n", 4));
  EXPECT_TRUE(Git(repo, "add new.txt bin.dat"));
  const std::string q = ShellQuoted(repo);
  struct Case {
    std::string args;
    int status;
    std::string out;
  };
  const Case cases[] = {
      {"--check --staged " + q, 1, repo + "/clean.txt\n" + repo + "/new.txt\n"},
      {"--dry-run --staged " + q, 0, repo + "/clean.txt: 2 bytes\n" + repo + "/new.txt: 2 bytes\n"},
      {"--check --staged --exclude new.txt " + q, 1, repo + "/clean.txt\n"},
      {"--check --staged --binary " + q, 1,
       repo + "/bin.dat\n" + repo + "/clean.txt\n" + repo + "/new.txt\n"},
      {"--check " + ShellQuoted(repo + "/clean.txt"), 0, ""},  // the working copy is clean
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    CliResult r = Cli("-q " + c.args);
    EXPECT_EQ(r.out, c.out);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.status, c.status);
  }
  // Nothing staged: nothing to find.
  EXPECT_TRUE(Git(repo, "commit -qm second"));
  CliResult r = Cli("--check --staged " + q);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out,
            "0 files: 0 would be trimmed, 0 unchanged, 0 failed, 0 bytes would be removed\n");
}

// In a hook git gives GIT_INDEX_FILE relative to the top of the working copy:
// a folder below it still sees that index.
TEST_F(CliGitTest, StagedBelowTheTopWithAHooksIndexVariable) {
  const std::string repo = MakeRepository();
  dir_.WriteFile("repo/src/b.c", "b");
  dir_.WriteFile("repo/src/new.c", "n\n");
  // The commit's own index, apart from the usual one.
  ASSERT_TRUE(Git(repo, "read-tree HEAD"));
  const std::string command = "cd " + ShellQuoted(repo) +
                              " && cp .git/index .git/next-index && GIT_INDEX_FILE=.git/next-index"
                              " git add src/new.c src/b.c && GIT_INDEX_FILE=.git/next-index '" +
                              std::string(TAILSWEEP_CLI) + "' -q --check --staged src >" +
                              ShellQuoted(scratch_ / "out") + " 2>&1";
  const int status = std::system(command.c_str());
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << Contents(scratch_ / "out");
  EXPECT_EQ(Contents(scratch_ / "out"), "src/new.c\n");
  // The usual index has nothing of it staged.
  EXPECT_EQ(Cli("-q --check --staged " + ShellQuoted(repo + "/src")).status, 0);
}

// A link or a submodule staged is named, its neighbours still checked, exit 2.
TEST_F(CliGitTest, ALinkOrSubmoduleStagedIsTrouble) {
  const std::string repo = MakeRepository();
  std::filesystem::create_symlink("clean.txt", repo + "/new-link");
  dir_.WriteFile("repo/n.txt", "n\n");
  EXPECT_TRUE(Git(repo, "add new-link n.txt"));
  EXPECT_TRUE(Git(repo,
                  "update-index --add --cacheinfo "
                  "160000,1123456789012345678901234567890123456789,sub2"));
  CliResult r = Cli("-q --check --staged " + ShellQuoted(repo));
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.out, repo + "/n.txt\n");
  EXPECT_NE(r.err.find("\"" + repo + "/new-link\": it is staged as a symbolic link"),
            std::string::npos)
      << r.err;
  EXPECT_NE(r.err.find("\"" + repo + "/sub2\": it is staged as a submodule"), std::string::npos)
      << r.err;
}

// Outside a repository, or with an index git cannot read: git's words, the
// folder named, exit 2, nothing written.
TEST_F(CliGitTest, GitFailingStopsTheRunBeforeAnyFile) {
  const std::string repo = MakeRepository();
  const std::string plain = dir_.MakeFolder("plain");
  dir_.WriteFile("plain/p.txt", "p\n");
  std::string broken = dir_.MakeFolder("broken");
  ASSERT_TRUE(Git(broken, "init"));
  dir_.WriteFile("broken/f.txt", "f\n");
  dir_.WriteFile("broken/.git/index", "DIRC this is no index\n");
  struct Case {
    std::string args;
    std::string folder;
    std::string words;
  };
  const Case cases[] = {
      {"--in-place --git", plain, "not a git repository"},
      {"--check --staged", plain, "not a git repository"},
      {"--in-place --git", broken, "index"},
      {"--check --staged", broken, "index"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args + " " + c.folder);
    // The repository named first is not touched either.
    CliResult r = Cli(c.args + " " + ShellQuoted(repo) + " " + ShellQuoted(c.folder));
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find("failed in \"" + c.folder + "\": "), std::string::npos) << r.err;
    EXPECT_NE(r.err.find(c.words), std::string::npos) << r.err;
    EXPECT_EQ(Contents(repo + "/a.txt"), "a\n");
    EXPECT_EQ(Contents(plain + "/p.txt"), "p\n");
    EXPECT_EQ(Contents(broken + "/f.txt"), "f\n");
  }
  CliResult r = Cli("--check --staged " + ShellQuoted(repo + "/a.txt"));
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find("--staged takes folders"), std::string::npos) << r.err;
}

// The hooks the repository ships, run by the pre-commit framework on a
// throwaway project, offline: the hooks come from a local repository.
TEST_F(CliGitTest, PreCommitRunsTheShippedHooks) {
  const std::string hooks = dir_.MakeFolder("hooks");
  dir_.WriteFile("hooks/.pre-commit-hooks.yaml",
                 Contents(std::string(TAILSWEEP_SOURCE_DIR) + "/.pre-commit-hooks.yaml"));
  ASSERT_TRUE(Git(hooks, "init"));
  ASSERT_TRUE(Git(hooks, "add .pre-commit-hooks.yaml"));
  ASSERT_TRUE(Git(hooks, "commit -qm hooks"));
  const std::string project = dir_.MakeFolder("project");
  ASSERT_TRUE(Git(project, "init"));
  dir_.WriteFile("project/.pre-commit-config.yaml",
                 "repos:\n"
                 "  - repo: " +
                     hooks +
                     "\n"
                     "    rev: " +
                     GitOutput(hooks, "rev-parse HEAD") +
                     "\n"
                     "    hooks:\n"
                     "      - id: tailsweep-check\n"
                     "      - id: tailsweep-trim\n"
                     "        stages: [manual]");
  dir_.WriteFile("project/a.txt", "a\n\n");
  dir_.WriteFile("project/b.txt", "b");
  dir_.WriteFile("project/c.png", std::string("\x89PNG\0\n", 6));
  ASSERT_TRUE(Git(project, "add ."));
  // The framework's own files and the program's folder, for language: system.
  const std::string cli = TAILSWEEP_CLI;
  const std::string run =
      "cd " + ShellQuoted(project) + " && HOME=" + ShellQuoted(scratch_.path()) +
      " PRE_COMMIT_HOME=" + ShellQuoted(scratch_ / "cache") +
      " PATH=" + ShellQuoted(cli.substr(0, cli.rfind('/'))) + ":\"$PATH\" pre-commit run ";
  auto pre_commit = [&](const std::string& args, std::string& out) {
    const int status =
        std::system((run + args + " >" + ShellQuoted(scratch_ / "out") + " 2>&1").c_str());
    out = Contents(scratch_ / "out");
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  };
  std::string out;
  EXPECT_EQ(pre_commit("", out), 1) << out;
  EXPECT_NE(out.find("\na.txt\n"), std::string::npos) << out;
  EXPECT_EQ(out.find("b.txt"), std::string::npos) << out;
  // Trimmed, and failed because files changed; then the check passes.
  EXPECT_EQ(pre_commit("--hook-stage manual tailsweep-trim", out), 1) << out;
  EXPECT_NE(out.find("a.txt: 2 bytes"), std::string::npos) << out;
  EXPECT_EQ(Contents(project + "/a.txt"), "a");
  EXPECT_EQ(Contents(project + "/c.png"), std::string("\x89PNG\0\n", 6));
  ASSERT_TRUE(Git(project, "add ."));
  EXPECT_EQ(pre_commit("", out), 0) << out;
}

}  // namespace
}  // namespace tailsweep
