// --editorconfig: each file's policy from the .editorconfig files above it,
// read by the real binary from a real tree; a .editorconfig that cannot be
// read or does not parse stops the run before anything is written.
#include <gtest/gtest.h>
#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <string>
#include <vector>

#include "cli/editorconfig.h"
#include "cli/final_break_source.h"
#include "testsupport/cli_process.h"
#include "testsupport/temp_dir.h"
#ifndef _WIN32
#include "testsupport/test_privileges.h"
#endif

namespace tailsweep {
namespace {

// insert_final_newline overrides the command-line policy: true gives kEnsureOne, false gives
// kRemoveAll, and unset keeps the command line's choice. end_of_line passes through as the break
// to use, whatever the policy.
TEST(CliEditorConfig, PropertiesOverTheCommandLine) {
  using cli::EditorConfigEnding;
  struct Case {
    const char* name;
    EditorConfigEnding ending;
    FinalBreakPolicy command_line;
    FinalBreak expected;
  };
  const Case cases[] = {
      {"unset", {}, FinalBreakPolicy::kKeepOne, {FinalBreakPolicy::kKeepOne, std::nullopt}},
      {"true",
       {true, {}},
       FinalBreakPolicy::kRemoveAll,
       {FinalBreakPolicy::kEnsureOne, std::nullopt}},
      {"false",
       {false, {}},
       FinalBreakPolicy::kEnsureOne,
       {FinalBreakPolicy::kRemoveAll, std::nullopt}},
      {"true, crlf",
       {true, LineBreak::kCrLf},
       FinalBreakPolicy::kKeepOne,
       {FinalBreakPolicy::kEnsureOne, LineBreak::kCrLf}},
      {"unset, cr",
       {{}, LineBreak::kCr},
       FinalBreakPolicy::kEnsureOne,
       {FinalBreakPolicy::kEnsureOne, LineBreak::kCr}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(cli::PolicyFrom(c.ending, c.command_line), c.expected);
  }
}

// Each test first checks the build. Without EditorConfig support, the binary must refuse
// --editorconfig with status 2 and that message, and the test is then skipped.
class CliEditorConfigTree : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!cli::CanReadEditorConfig()) {
      CliResult r =
          RunCli(TAILSWEEP_CLI, "--editorconfig --check " + ShellQuoted(dir_.path()), dir_.path());
      EXPECT_EQ(r.status, 2);
      EXPECT_NE(r.err.find("--editorconfig is not available in this build"), std::string::npos)
          << r.err;
      GTEST_SKIP() << "this build reads no .editorconfig files";
    }
  }
  std::string Tree() { return dir_ / "tree"; }

  TempDir dir_;
};

TEST_F(CliEditorConfigTree, SectionsAndNestedFilesChooseEachFilesPolicy) {
  dir_.WriteFile("tree/.editorconfig",
                 "root = true\n\n[*]\ninsert_final_newline = true\n\n"
                 "[*.md]\ninsert_final_newline = false\n\n[*.bat]\nend_of_line = crlf\n");
  // Only [*.txt] is overridden here; for other names under sub/ the top file's sections still
  // decide, as f.cfg and g.md show.
  dir_.WriteFile("tree/sub/.editorconfig", "[*.txt]\ninsert_final_newline = false\n");
  // root = true stops the lookup here, so files under own/ get none of the top file's properties
  // and fall back to --keep-one.
  dir_.WriteFile("tree/own/.editorconfig", "root = true\n[*.log]\nend_of_line = cr\n");
  struct File {
    const char* name;
    std::string before, after;
  };
  const std::vector<File> files = {
      {"a.txt", "a", "a\n"},            // [*] of the top: one added
      {"b.md", "b\n\n", "b"},           // [*.md]: every break goes
      {"c.bat", "c\r\n\n", "c\r\n"},    // [*], the first break kept
      {"d.bat", "d", "d\r\n"},          // [*.bat]: a CR LF added
      {"sub/e.txt", "e\n\n", "e"},      // the nested file over the top one
      {"sub/f.cfg", "f\n\n\n", "f\n"},  // the top one's [*] still holds below
      {"sub/g.md", "g", "g"},
      {"own/h.txt", "h\n\n", "h\n"},  // a root of its own: the command line's --keep-one
      {"own/i.log", "i", "i"},        // end_of_line alone adds nothing under --keep-one
  };
  for (const File& f : files) dir_.WriteFile("tree/" + std::string(f.name), f.before);

  CliResult check = RunCli(
      TAILSWEEP_CLI, "--keep-one --editorconfig --check -q " + ShellQuoted(Tree()), dir_.path());
  // The check must exit 1 and list exactly the files whose content would change.
  EXPECT_EQ(check.status, 1) << check.err;
  for (const File& f : files) {
    const bool changes = f.before != f.after;
    // The search includes the trailing "\n", so that one path cannot match as the start of a
    // longer one.
    EXPECT_EQ(check.out.find(Tree() + "/" + f.name + "\n") != std::string::npos, changes) << f.name;
  }
  // The in-place run must then leave every file exactly as the check predicted, and exit 0.
  CliResult run =
      RunCli(TAILSWEEP_CLI, "--keep-one --editorconfig --in-place -q -j2 " + ShellQuoted(Tree()),
             dir_.path());
  EXPECT_EQ(run.status, 0) << run.err;
  for (const File& f : files) EXPECT_EQ(ReadWholeFile(Tree() + "/" + f.name), f.after) << f.name;
}

TEST_F(CliEditorConfigTree, ASectionThatDoesNotParseStopsTheRun) {
  dir_.WriteFile("tree/.editorconfig", "root = true\n[*]\ninsert_final_newline = true\n");
  // The section header lacks its closing "]", so parsing fails. a.txt, outside sub/, must also
  // stay untouched, which shows every .editorconfig is read before any file is written.
  const std::string broken = dir_.WriteFile("tree/sub/.editorconfig", "[*.txt\nindent_size = 2\n");
  dir_.WriteFile("tree/a.txt", "a\n\n");
  dir_.WriteFile("tree/sub/b.txt", "b\n\n");
  CliResult r =
      RunCli(TAILSWEEP_CLI, "--editorconfig --in-place " + ShellQuoted(Tree()), dir_.path());
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find("\"" + broken + "\""), std::string::npos) << r.err;
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(ReadWholeFile(Tree() + "/a.txt"), "a\n\n");
  EXPECT_EQ(ReadWholeFile(Tree() + "/sub/b.txt"), "b\n\n");
}

#ifndef _WIN32
TEST_F(CliEditorConfigTree, AnUnreadableFileStopsTheRun) {
  // The parent folders get modes that an unprivileged user can traverse, because the run goes
  // through AsUnprivilegedCommandPrefix.
  ASSERT_EQ(chmod(dir_.path().c_str(), 0755), 0);
  const std::string unreadable =
      dir_.WriteFile("tree/.editorconfig", "[*]\ninsert_final_newline = true\n");
  const std::string file = dir_.WriteFile("tree/a.txt", "a");
  ASSERT_EQ(chmod(Tree().c_str(), 0777), 0);
  ASSERT_EQ(chmod(file.c_str(), 0666), 0);
  // Mode 0 makes the file unreadable; running unprivileged keeps a root user from reading it
  // anyway.
  ASSERT_EQ(chmod(unreadable.c_str(), 0), 0);
  CliResult r = RunCli(TAILSWEEP_CLI, "--editorconfig --in-place " + ShellQuoted(Tree()),
                       dir_.path(), testing_support::AsUnprivilegedCommandPrefix());
  EXPECT_EQ(r.status, 2);
  // The whole error output must be one line naming the file, followed by the strerror text.
  EXPECT_EQ(r.err, "tailsweep-cli: Cannot read the EditorConfig file \"" + unreadable +
                       "\": Permission denied.\n");
  EXPECT_EQ(ReadWholeFile(file), "a");
}
#endif

}  // namespace
}  // namespace tailsweep
