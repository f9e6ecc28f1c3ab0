// --keep-one and --ensure-one: every mode of tailsweep-cli (in place, into a
// folder, --check, --dry-run) gives each file the ending its policy asks for,
// in bytes or in the code units of a byte-order mark; a file that is not
// text, and an empty one, stay as they are. Runs the real binary.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "scan/folder_tree.h"
#include "testsupport/cli_process.h"
#include "testsupport/temp_dir.h"

namespace tailsweep {
namespace {

using namespace std::string_literals;

// One fixture file per entry: its bytes, then the bytes each policy should leave. In
// "mixed-lf-first", removing all leaves "a", and keeping one keeps the first break, "\n".
struct Ending {
  const char* name;
  std::string content;
  std::string removed_all;  // the result of each policy
  std::string kept_one;
  std::string ensured_one;
  bool text = true;  // a file that is not text is left out: no result in a folder
};

// The s suffix keeps the embedded zero bytes; as a plain literal, kLe32 would stop at its third
// byte and equal kLe16.
const std::string kLe16 = "\xFF\xFE"s, kBe16 = "\xFE\xFF"s, kLe32 = "\xFF\xFE\0\0"s;

// Each entry's ensured_one appends the break the file already uses: "a\r\nb" gets "\r\n" and
// "a\rb" gets "\r". A file with no break gets "\n", in the mark's code units when there is a
// byte-order mark.
const std::vector<Ending> kEndings = {
    {"none", "a", "a", "a", "a\n"},
    {"none-after-crlf", "a\r\nb", "a\r\nb", "a\r\nb", "a\r\nb\r\n"},
    {"none-after-cr", "a\rb", "a\rb", "a\rb", "a\rb\r"},
    {"lf", "a\nb\n", "a\nb", "a\nb\n", "a\nb\n"},
    {"crlf", "a\r\n", "a", "a\r\n", "a\r\n"},
    {"cr", "a\r", "a", "a\r", "a\r"},
    {"mixed-lf-first", "a\n\r\n\r", "a", "a\n", "a\n"},
    {"mixed-crlf-first", "a\r\n\n\r\n", "a", "a\r\n", "a\r\n"},
    {"mixed-cr-first", "a\r\r\n", "a", "a\r", "a\r"},
    {"only-breaks", "\r\n\r\n", "", "\r\n", "\r\n"},
    {"empty", "", "", "", ""},
    {"utf16le", kLe16 + "a\0\r\0\n\0\n\0"s, kLe16 + "a\0"s, kLe16 + "a\0\r\0\n\0"s,
     kLe16 + "a\0\r\0\n\0"s},
    {"utf16le-none", kLe16 + "a\0\r\0\n\0b\0"s, kLe16 + "a\0\r\0\n\0b\0"s,
     kLe16 + "a\0\r\0\n\0b\0"s, kLe16 + "a\0\r\0\n\0b\0\r\0\n\0"s},
    {"utf16be", kBe16 + "\0a\0\n\0\r"s, kBe16 + "\0a"s, kBe16 + "\0a\0\n"s, kBe16 + "\0a\0\n"s},
    {"utf16be-none", kBe16 + "\0a"s, kBe16 + "\0a"s, kBe16 + "\0a"s, kBe16 + "\0a\0\n"s},
    // U+0D0A is a letter, not a break.
    {"utf16le-letter", kLe16 + "\n\r"s, kLe16 + "\n\r"s, kLe16 + "\n\r"s, kLe16 + "\n\r\n\0"s},
    {"utf32", kLe32 + "a\0\0\0\n\0\0\0\n\0\0\0"s, kLe32 + "a\0\0\0"s, kLe32 + "a\0\0\0\n\0\0\0"s,
     kLe32 + "a\0\0\0\n\0\0\0"s},
    {"utf32-none", kLe32 + "a\0\0\0"s, kLe32 + "a\0\0\0"s, kLe32 + "a\0\0\0"s,
     kLe32 + "a\0\0\0\n\0\0\0"s},
    {"mark-only", kLe16, kLe16, kLe16, kLe16},
    {"binary", "a\0b\n\n"s, "a\0b\n\n"s, "a\0b\n\n"s, "a\0b\n\n"s, false},
    {"binary-none", "a\0b"s, "a\0b"s, "a\0b"s, "a\0b"s, false},
};

// Pairs an option with a pointer to the Ending field it should produce; the empty option is the
// default policy, which removes every final break.
struct Policy {
  const char* option;
  std::string Ending::*result;
};

const Policy kPolicies[] = {
    {"", &Ending::removed_all},
    {"--keep-one", &Ending::kept_one},
    {"--ensure-one", &Ending::ensured_one},
};

// A set, because with -j2 records may be printed in any order; equal lines collapse into one.
std::set<std::string> LinesOf(const std::string& text) {
  std::set<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.insert(line);
  return lines;
}

// Counted(1) gives "1 byte" and Counted(2) gives "2 bytes".
std::string Counted(std::size_t count) {
  return std::to_string(count) + (count == 1 ? " byte" : " bytes");
}

// What --dry-run says of a file that would change.
std::string DryRunRecord(const std::string& path, const std::string& before,
                         const std::string& after) {
  // The sizes are unsigned, so the larger is always subtracted from the smaller. Ensuring one
  // break on "a" gives "path: 1 byte added", while trimming "a\r\n" gives "path: 2 bytes".
  if (after.size() > before.size())
    return path + ": " + Counted(after.size() - before.size()) + " added";
  return path + ": " + Counted(before.size() - after.size());
}

TEST(CliFinalBreakTest, EveryModeGivesEachFileThePolicysEnding) {
  // Each policy writes a fresh tree, so an earlier policy's --in-place run never becomes the next
  // one's input.
  for (const Policy& policy : kPolicies) {
    SCOPED_TRACE(policy.option);
    TempDir dir;
    for (const Ending& ending : kEndings)
      dir.WriteFile("src/" + std::string(ending.name), ending.content);
    const std::string src = dir / "src";
    auto cli = [&](const std::string& args) {
      return RunCli(TAILSWEEP_CLI, std::string(policy.option) + " -j2 " + args, dir.path());
    };

    // These three modes run before --in-place, so every source still holds its original content
    // when it is read back below.
    CliResult check = cli("--check --quiet " + ShellQuoted(src));
    CliResult dry = cli("--dry-run --quiet " + ShellQuoted(src));
    CliResult into = cli("--quiet --to " + ShellQuoted(dir / "out") + " " + ShellQuoted(src));
    EXPECT_EQ(into.status, 0) << into.err;
    const std::set<std::string> checked = LinesOf(check.out), dry_run = LinesOf(dry.out);
    bool any_change = false;
    for (const Ending& ending : kEndings) {
      SCOPED_TRACE(ending.name);
      const std::string path = FilePathInFolder(src, ending.name);
      const std::string& result = ending.*policy.result;
      // Entries whose expected result equals their content (empty, mark-only, binary, already
      // conforming) must appear in neither listing.
      const bool changes = result != ending.content;
      any_change = any_change || changes;
      EXPECT_EQ(checked.count(path), changes ? 1u : 0u);
      EXPECT_EQ(dry_run.count(DryRunRecord(path, ending.content, result)), changes ? 1u : 0u);
      const std::string output = dir / ("out/" + std::string(ending.name));
      // A file that is not text gets no output file at all, not even a copy.
      if (ending.text)
        EXPECT_EQ(ReadWholeFile(output), result);
      else
        EXPECT_FALSE(std::filesystem::exists(output));
      EXPECT_EQ(ReadWholeFile(path), ending.content) << "only --in-place changes a source";
    }
    // --check fails when something would change, while --dry-run still exits 0; both must list the
    // same number of files.
    EXPECT_EQ(check.status, any_change ? 1 : 0) << check.err;
    EXPECT_EQ(dry.status, 0) << dry.err;
    EXPECT_EQ(checked.size(), dry_run.size());

    CliResult in_place = cli("--quiet --in-place " + ShellQuoted(src));
    EXPECT_EQ(in_place.status, 0) << in_place.err;
    // In place, the sources themselves now hold each policy's result.
    for (const Ending& ending : kEndings)
      EXPECT_EQ(ReadWholeFile(src + "/" + ending.name), ending.*policy.result) << ending.name;
    // Applied again, a policy changes nothing more.
    EXPECT_EQ(cli("--check --quiet " + ShellQuoted(src)).status, 0);
  }
}

TEST(CliFinalBreakTest, StandardInputFollowsThePolicy) {
  struct Case {
    const char* options;
    std::string input, output;
  };
  // With "-", the result goes to standard output. Empty input and binary input pass through
  // unchanged, even under --ensure-one.
  const Case cases[] = {
      {"--keep-one -", "a\r\n\n\n", "a\r\n"},
      {"--ensure-one -", "a\r\nb", "a\r\nb\r\n"},
      {"--ensure-one -", "a\rb", "a\rb\r"},
      {"--ensure-one -", "a", "a\n"},
      {"--ensure-one -", "", ""},
      {"--ensure-one -", kBe16 + "\0a"s, kBe16 + "\0a\0\n"s},
      {"--keep-one -", kLe16 + "a\0\r\0\n\0\n\0"s, kLe16 + "a\0\r\0\n\0"s},
      {"--ensure-one -", "a\0b"s, "a\0b"s},
  };
  TempDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.options + (" on " + ShellQuoted(c.input)));
    CliResult result = RunCliWithInput(TAILSWEEP_CLI, c.options, dir.path(), c.input);
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, c.output);
  }
  // On standard input, the dry-run record names the path "-".
  CliResult checked = RunCliWithInput(TAILSWEEP_CLI, "--ensure-one --dry-run -", dir.path(), "a");
  EXPECT_EQ(checked.status, 0) << checked.err;
  EXPECT_NE(checked.out.find("-: 1 byte added"), std::string::npos) << checked.out;
}

TEST(CliFinalBreakTest, OnePolicyAtATime) {
  TempDir dir;
  // Asking for both policies is a usage error with exit status 2, and the message names both
  // options.
  CliResult result = RunCli(TAILSWEEP_CLI, "--keep-one --ensure-one --check .", dir.path());
  EXPECT_EQ(result.status, 2);
  EXPECT_NE(result.err.find("--keep-one and --ensure-one"), std::string::npos) << result.err;
}

}  // namespace
}  // namespace tailsweep
