// "-" through the real tailsweep-cli: the filter, --check and --dry-run of
// standard input, and what "-" may not be used with.
#include <gtest/gtest.h>
#ifndef _WIN32
#include <sys/wait.h>
#endif

#include <cstdlib>
#include <string>

#include "testsupport/cli_process.h"
#include "testsupport/temp_dir.h"

namespace tailsweep {
namespace {

using namespace std::string_literals;

// Each test gets its own temporary folder, and Cli runs the real binary with that folder's path
// and `input` handed to RunCliWithInput, returning its status, standard output and standard error.
class CliStandardInputTest : public ::testing::Test {
 protected:
  CliResult Cli(const std::string& args, const std::string& input) {
    return RunCliWithInput(TAILSWEEP_CLI, args, dir_.path(), input);
  }
  TempDir dir_;
};

TEST_F(CliStandardInputTest, FilterWritesTheTrimmedBytes) {
  // 3 << 20 is 3,145,728 'x' bytes with no line break, so in the last case the trailing breaks sit
  // after more than 6 MiB of text.
  const std::string lines(3 << 20, 'x');
  struct Case {
    const char* what;
    std::string args;
    std::string input;
    std::string out;
  };
  // Inputs holding a NUL use the ""s literal, since building from a plain C string would stop at
  // the first NUL. Example: "a\nb\r\n\r\n\n" loses its trailing CR LF, CR LF and LF, five bytes,
  // leaving "a\nb". In UTF-16LE the units \r\0 and \n\0 are breaks, but the pair \x0A\x0D is the
  // single unit U+0D0A and stays.
  const Case cases[] = {
      {"text", "-", "a\nb\r\n\r\n\n", "a\nb"},
      {"nothing to trim", "-", "a\nb", "a\nb"},
      {"empty", "-", "", ""},
      {"breaks only", "-", "\r\n\n\r", ""},
      {"after --", "-- -", "a\n", "a"},
      {"a NUL: not text, unchanged", "-", "a\0b\n"s, "a\0b\n"s},
      {"a NUL with --binary", "--binary -", "a\0b\n"s, "a\0b"s},
      {"UTF-16LE with its mark", "-", "\xFF\xFEh\0\r\0\n\0"s, "\xFF\xFEh\0"s},
      {"UTF-16LE, U+0D0A kept", "-", "\xFF\xFEh\0\x0A\x0D"s, "\xFF\xFEh\0\x0A\x0D"s},
      {"longer than any block", "-", lines + "\n" + lines + "\r\n\r\n", lines + "\n" + lines},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CliResult r = Cli(c.args, c.input);
    EXPECT_EQ(r.status, 0) << r.err;
    // On failure only the output's size is reported, not its bytes, which can run to megabytes.
    EXPECT_TRUE(r.out == c.out) << r.out.size() << " bytes out";
    EXPECT_EQ(r.err, "");
  }
}

TEST_F(CliStandardInputTest, CheckAndDryRunReadItAsAFile) {
  std::string file = dir_.WriteFile("b.txt", "b\r\n");
  struct Case {
    std::string args;
    std::string input;
    int status;
    std::string out;
  };
  // Example: "-c -" on "a\n\n" names "-", counts 2 bytes and exits 1. With "a" on standard input
  // and b.txt holding "b\r\n", only the file is named and its 2 bytes counted, over 2 files.
  const Case cases[] = {
      {"-c -", "a\n\n", 1,
       "-\n1 file: 1 would be trimmed, 0 unchanged, 0 failed, 2 bytes would be removed\n"},
      {"-c -", "a", 0,
       "1 file: 0 would be trimmed, 1 unchanged, 0 failed, 0 bytes would be removed\n"},
      {"-cq -", "a\n", 1, "-\n"},
      {"-c -", "a\0\n"s, 0,
       "1 file: 0 would be trimmed, 0 unchanged, 0 failed, 1 left out (not text), 0 bytes would "
       "be removed\n"},
      {"-n -", "a\r\n\r\n", 0,
       "-: 4 bytes\n1 file: 1 would be trimmed, 0 unchanged, 0 failed, 4 bytes would be removed\n"},
      {"-c - " + ShellQuoted(file), "a", 1,
       file + "\n2 files: 1 would be trimmed, 1 unchanged, 0 failed, 2 bytes would be removed\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    CliResult r = Cli(c.args, c.input);
    EXPECT_EQ(r.status, c.status) << r.err;
    EXPECT_EQ(r.out, c.out);
  }
}

TEST_F(CliStandardInputTest, NotWithInPlaceOrTo) {
  // Standard input may not be trimmed in place, written into a folder, or named twice; each is
  // refused with status 2 and nothing on standard output.
  for (const std::string& args : {"-i -"s, "--to " + ShellQuoted(dir_ / "out") + " -", "-c - -"s}) {
    SCOPED_TRACE(args);
    CliResult r = Cli(args, "a\n");
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("standard input (-)"), std::string::npos) << r.err;
    EXPECT_EQ(r.out, "");
  }
}

#ifndef _WIN32
// POSIX only (/dev/full, a folder as input): standard input that cannot be
// read and standard output that cannot be written are trouble.
TEST_F(CliStandardInputTest, FilterFailures) {
  std::string input = dir_.WriteFile("in", "a\n");
  std::string err = dir_ / "err";
  struct Case {
    std::string redirections;
    std::string says;
  };
  // /dev/full makes every write fail, and a folder given as standard input cannot be read.
  const Case cases[] = {
      {"<" + ShellQuoted(input) + " >/dev/full", "cannot write to standard output"},
      {"<" + ShellQuoted(dir_.path()) + " >/dev/null", "Cannot read standard input"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.redirections);
    std::string command =
        ShellQuoted(TAILSWEEP_CLI) + " - " + c.redirections + " 2>" + ShellQuoted(err);
    // std::system returns a wait status, so WEXITSTATUS takes the exit code from it; standard
    // error goes to a file because the shell command is not captured.
    int raw = std::system(command.c_str());
    EXPECT_EQ(WEXITSTATUS(raw), 2);
    EXPECT_NE(ReadWholeFile(err).find(c.says), std::string::npos) << ReadWholeFile(err);
  }
}
#endif

}  // namespace
}  // namespace tailsweep
