// Windows only: no shell expands "*" and "?" there, so the program does. The
// pattern reaches it as typed (RunCli has no shell in between there).
#include <gtest/gtest.h>

#include <string>

#include "testsupport/cli_process.h"
#include "testsupport/temp_dir.h"

namespace tailsweep {
namespace {

// One pattern matches b.txt and A.TXT, regardless of case, and leaves out c.md. The other pattern
// matches nothing and stays literal, so three files are counted, one of them failed, and the
// status is 2.
TEST(CliPatterns, APatternThatMatchesNothingFailsAloneNamingIt) {
  TempDir dir;
  dir.WriteFile("b.txt", "b\n");
  dir.WriteFile("A.TXT", "a\n\n");
  dir.WriteFile("c.md", "c\n");
  const std::string args =
      "-i " + ShellQuoted(dir / "*.txt") + " " + ShellQuoted(dir / "none*.txt");
  CliResult r = RunCli(TAILSWEEP_CLI, args, dir.path());
  EXPECT_EQ(r.status, 2);
  // The rfind starts before the final "\n", so only the summary line is compared. The 3 bytes are
  // every final break removed: one from b.txt and two from A.TXT.
  EXPECT_EQ(r.out.substr(r.out.rfind('\n', r.out.size() - 2) + 1),
            "3 files: 2 trimmed, 0 unchanged, 1 failed, 3 bytes removed\n");
  EXPECT_EQ(r.err.rfind("tailsweep-cli: ", 0), 0u) << r.err;
  EXPECT_NE(r.err.find("none*.txt"), std::string::npos) << r.err;
  EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << "one error line: " << r.err;
  EXPECT_EQ(ReadWholeFile(dir / "c.md"), "c\n");
}

TEST(CliPatterns, MatchesAreListedInTheOrderOfTheirBytes) {
  TempDir dir;
  for (const char* name : {"b.txt", "A.TXT", "a2.txt", "ω.txt"}) dir.WriteFile(name, "x\n");
  // "?*.txt" needs at least one character before ".txt". The expected order puts capitals before
  // lowercase and "ω" last, which is byte order, not case-folded.
  CliResult r = RunCli(TAILSWEEP_CLI, "--check " + ShellQuoted(dir / "?*.txt"), dir.path());
  const std::string prefix = dir.path() + "/";
  EXPECT_EQ(r.out,
            prefix + "A.TXT\n" + prefix + "a2.txt\n" + prefix + "b.txt\n" + prefix + "ω.txt\n" +
                "4 files: 4 would be trimmed, 0 unchanged, 0 failed, 4 bytes would be removed\n");
}

}  // namespace
}  // namespace tailsweep
