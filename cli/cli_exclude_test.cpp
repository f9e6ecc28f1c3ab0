// --exclude through the real tailsweep-cli: patterns on the paths below each
// folder argument, as .gitignore writes them; --format=json on what it found.
#include <gtest/gtest.h>

#include <string>

#include "scan/folder_tree.h"
#include "testsupport/cli_process.h"
#include "testsupport/temp_dir.h"

namespace tailsweep {
namespace {

class CliExcludeTest : public ::testing::Test {
 protected:
  CliResult Cli(const std::string& args) { return RunCli(TAILSWEEP_CLI, args, scratch_.path()); }
  TempDir dir_;
  TempDir scratch_;
};

TEST_F(CliExcludeTest, PatternsLeaveOutPathsBelowTheFolder) {
  const std::string t = dir_.MakeFolder("T");
  for (const char* file : {"a.txt", "a.log", "build/x.txt", "src/build/y.txt", "src/keep.txt",
                           "docs/n.md", "docs/sub/n.md"})
    dir_.WriteFile(std::string("T/") + file, "x\n");
  auto records = [&t](std::initializer_list<const char*> files) {
    std::string out;
    for (const char* file : files) out += FilePathInFolder(t, NativeSeparators(file)) + "\n";
    return out;
  };
  struct Case {
    std::string excludes;
    std::string out;
  };
  const Case cases[] = {
      // Breadth first: the walk's order.
      {"", records({"a.log", "a.txt", "build/x.txt", "docs/n.md", "src/keep.txt", "docs/sub/n.md",
                    "src/build/y.txt"})},
      {"--exclude build/",
       records({"a.log", "a.txt", "docs/n.md", "src/keep.txt", "docs/sub/n.md"})},
      {"--exclude /build", records({"a.log", "a.txt", "docs/n.md", "src/keep.txt", "docs/sub/n.md",
                                    "src/build/y.txt"})},
      {"--exclude=*.log --exclude=docs/**",
       records({"a.txt", "build/x.txt", "src/keep.txt", "src/build/y.txt"})},
      {"--exclude=docs/*.md --exclude src --exclude build",
       records({"a.log", "a.txt", "docs/sub/n.md"})},
      {"--exclude=**/n.md --exclude=[ab]* --exclude=src/**/*.txt", records({})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.excludes);
    CliResult r = Cli("-q --check " + c.excludes + " " + ShellQuoted(t));
    EXPECT_EQ(r.out, c.out);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.status, c.out.empty() ? 0 : 1);
  }
  // A file argument is taken whatever the patterns say.
  CliResult r = Cli("-q --check --exclude=*.log " + ShellQuoted(t + "/a.log"));
  EXPECT_EQ(r.status, 1);
}

// One JSON object per file and line on standard output, whatever became of
// it; the summary on standard error.
TEST_F(CliExcludeTest, JsonTellsEveryFile) {
  const std::string t = dir_.MakeFolder("T");
  dir_.WriteFile("T/a.txt", "a\r\n");
  dir_.WriteFile("T/b.txt", "b");
  dir_.WriteFile("T/c.bin", std::string("\0\n", 2));
  CliResult r = Cli("--dry-run --format=json " + ShellQuoted(t));
  EXPECT_EQ(r.status, 0);
  // A path as a JSON string holds it (Windows' backslashes doubled).
  auto json = [&t](const char* name) {
    std::string path;
    for (char c : FilePathInFolder(t, name))
      path += c == '\\' ? std::string("\\\\") : std::string(1, c);
    return path;
  };
  EXPECT_EQ(r.out, "{\"path\":\"" + json("a.txt") +
                       "\",\"result\":\"would-trim\",\"bytes\":2}\n"
                       "{\"path\":\"" +
                       json("b.txt") +
                       "\",\"result\":\"unchanged\",\"bytes\":0}\n"
                       "{\"path\":\"" +
                       json("c.bin") + "\",\"result\":\"not-text\",\"bytes\":0}\n");
  EXPECT_EQ(r.err,
            "3 files: 1 would be trimmed, 1 unchanged, 0 failed, 1 left out (not text), 2 bytes "
            "would be removed\n");
}

#ifndef _WIN32
// A name that is not UTF-8 is given exactly, in base64, beside its shown form.
TEST_F(CliExcludeTest, JsonGivesANameThatIsNotUtf8InBase64) {
  dir_.MakeFolder("T");
  dir_.WriteFile("T/\xFF.txt", "a\n");
  CliResult r = Cli("--check -q --format json " + ShellQuoted(dir_ / "T"));
  EXPECT_EQ(r.status, 1);
  const std::string shown = dir_ / "T/\xEF\xBF\xBD.txt";
  EXPECT_NE(r.out.find("{\"path\":\"" + shown + "\",\"path_base64\":\""), std::string::npos)
      << r.out;
  EXPECT_NE(r.out.find("\",\"result\":\"would-trim\",\"bytes\":1}\n"), std::string::npos);
}
#endif

}  // namespace
}  // namespace tailsweep
