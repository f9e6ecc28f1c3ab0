/*
 * Runs ParseOptions over tables of argument lists and checks what each yields. The tables cover
 * the accepted spellings with the mode, --to folder, extensions, quiet flag and paths they
 * produce; boolean flags in short, grouped and long forms; usage errors, which must return nothing
 * and fill `error`; -z and --null; job counts; exclusions, report format and git selection; and
 * --help and --version given alone. Each loop sets SCOPED_TRACE with the printed arguments, so a
 * failing case shows which list it came from.
 */
#include "cli/options.h"

#include <gtest/gtest.h>

namespace tailsweep::cli {
namespace {

using Args = std::vector<std::string>;

// Options and paths may be interleaved ("a", "-c", "b" gives paths a and b). After "--", arguments
// such as "-x" and a second "--" are paths. Repeating the same mode is accepted. In a group, the
// letter that takes a value consumes the rest of the argument, so "-qo-i" sets the folder to "-i"
// rather than reading -i as a mode.
TEST(ParseOptions, AcceptedForms) {
  struct Case {
    Args args;
    Mode mode;
    std::string to;
    Args extensions;
    bool quiet;
    Args paths;
  };
  // Extensions keep the order in which they are first given, so ".txt", "md", "txt" becomes
  // {"txt", "md"}. A multi-part ending such as ".tar.gz" loses only its leading dot.
  const Case cases[] = {
      {{"-i", "a"}, Mode::kInPlace, "", {}, false, {"a"}},
      {{"--in-place", "a", "b"}, Mode::kInPlace, "", {}, false, {"a", "b"}},
      {{"--to", "out", "a"}, Mode::kTo, "out", {}, false, {"a"}},
      {{"-o", "out", "a"}, Mode::kTo, "out", {}, false, {"a"}},
      {{"--to=out", "a"}, Mode::kTo, "out", {}, false, {"a"}},
      {{"-n", "-e", "txt", "d"}, Mode::kDryRun, "", {"txt"}, false, {"d"}},
      {{"--check", "--ext=md", "-q", "d"}, Mode::kCheck, "", {"md"}, true, {"d"}},
      {{"a", "-c", "b"}, Mode::kCheck, "", {}, false, {"a", "b"}},
      {{"-c", "--", "-x", "--", "-"}, Mode::kCheck, "", {}, false, {"-x", "--", "-"}},
      {{"-i", "-i", "a"}, Mode::kInPlace, "", {}, false, {"a"}},
      // Grouped short options, as getopt takes them.
      {{"-cq", "a"}, Mode::kCheck, "", {}, true, {"a"}},
      {{"-qc", "a"}, Mode::kCheck, "", {}, true, {"a"}},
      {{"-qo", "out", "a"}, Mode::kTo, "out", {}, true, {"a"}},
      {{"-qoout", "a"}, Mode::kTo, "out", {}, true, {"a"}},
      {{"-oout", "a"}, Mode::kTo, "out", {}, false, {"a"}},
      {{"-qo-i", "a"}, Mode::kTo, "-i", {}, true, {"a"}},
      {{"-ce", "txt", "d"}, Mode::kCheck, "", {"txt"}, false, {"d"}},
      {{"-cetxt", "d"}, Mode::kCheck, "", {"txt"}, false, {"d"}},
      // -e: a union, with the dot or without, each ending once.
      {{"-c", "-e", ".txt", "-e", "md", "-e", "txt", "d"},
       Mode::kCheck,
       "",
       {"txt", "md"},
       false,
       {"d"}},
      {{"-c", "--ext", ".tar.gz", "d"}, Mode::kCheck, "", {"tar.gz"}, false, {"d"}},
      // "-" is standard input: alone and without a mode, the filter.
      {{"-"}, Mode::kFilter, "", {}, false, {"-"}},
      {{"--binary", "-"}, Mode::kFilter, "", {}, false, {"-"}},
      {{"--", "-"}, Mode::kFilter, "", {}, false, {"-"}},
      {{"-c", "-", "a"}, Mode::kCheck, "", {}, false, {"-", "a"}},
      {{"-n", "-"}, Mode::kDryRun, "", {}, false, {"-"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    std::string error;
    auto options = ParseOptions(c.args, error);
    // ASSERT stops this case before the empty optional is dereferenced, and prints the parser's
    // reason.
    ASSERT_TRUE(options) << error;
    EXPECT_EQ(options->mode, c.mode);
    EXPECT_EQ(options->to_folder, c.to);
    EXPECT_EQ(options->extensions, c.extensions);
    EXPECT_EQ(options->quiet, c.quiet);
    EXPECT_EQ(options->paths, c.paths);
  }
}

// A jobs value of 0 in a case means the job count is not checked. Without -j the parser picks the
// count from the processors, which differs from one machine to another. follow_links defaults to
// false, so only the -L and --follow cases set it.
TEST(ParseOptions, FlagsInEverySpelling) {
  struct Case {
    Args args;
    bool one_file_system;
    bool preserve_root;
    int jobs;
    bool follow_links = false;
  };
  const Case cases[] = {
      {{"-i", "a"}, false, true, 0},
      {{"-ix", "a"}, true, true, 0},
      {{"-i", "--one-file-system", "a"}, true, true, 0},
      {{"-i", "--no-preserve-root", "a"}, false, false, 0},
      {{"-ij4", "a"}, false, true, 4},
      {{"-xij", "4", "a"}, true, true, 4},
      {{"-iL", "a"}, false, true, 0, true},
      {{"-i", "--follow", "a"}, false, true, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    std::string error;
    auto options = ParseOptions(c.args, error);
    ASSERT_TRUE(options) << error;
    EXPECT_EQ(options->one_file_system, c.one_file_system);
    EXPECT_EQ(options->preserve_root, c.preserve_root);
    EXPECT_EQ(options->follow_links, c.follow_links);
    if (c.jobs != 0) {
      EXPECT_EQ(options->jobs, c.jobs);
    }
  }
}

// Every list must be refused with a non-empty reason. This includes values that are present but
// empty ("--to=", "-e ''", "-e ."), "=" on a flag that takes no value, standard input with a mode
// that writes files or given twice, and --git or --staged combined with standard input.
TEST(ParseOptions, UsageErrors) {
  const Args cases[] = {
      {"a"},              // no mode
      {"-i", "-c", "a"},  // two modes
      {"--to", "out", "-i", "a"},
      {"-i"},    // no path
      {"--to"},  // missing value
      {"-i", "--bogus", "a"},
      {"-i", "--quiet=yes", "a"},
      {"--to=", "a"},
      {"-cy", "a"},   // an unknown letter in a group
      {"-c", "-qo"},  // a group's value missing
      {"-c", "-e", "", "d"},
      {"-c", "-e", ".", "d"},
      {"-c", "--ext=", "d"},
      {"-ce.", "d"},
      {"-i", "-"},  // standard input cannot be trimmed in place
      {"--to", "out", "-"},
      {"-c", "-", "-"},  // nor read twice
      {"-", "a"},        // the filter takes standard input alone
      {"--one-file-system=yes", "-i", "a"},
      {"-c", "--exclude=", "d"},
      {"-c", "--format=xml", "d"},
      {"-c", "--format"},
      {"-i", "--staged", "d"},  // the staged contents are no files to trim
      {"--to", "out", "--staged", "d"},
      {"-c", "--staged", "-"},
      {"-c", "--git", "-"},
  };
  for (const auto& args : cases) {
    SCOPED_TRACE(::testing::PrintToString(args));
    std::string error;
    EXPECT_FALSE(ParseOptions(args, error));
    EXPECT_FALSE(error.empty());
  }
}

// Both spellings set the same field, and a value attached with "=" is refused as it is for other
// flags.
TEST(ParseOptions, NullEndedRecords) {
  std::string error;
  EXPECT_FALSE(ParseOptions({"-c", "a"}, error)->null_terminated);
  EXPECT_TRUE(ParseOptions({"-c", "-z", "a"}, error)->null_terminated);
  EXPECT_TRUE(ParseOptions({"--null", "-n", "a"}, error)->null_terminated);
  EXPECT_FALSE(ParseOptions({"-c", "--null=1", "a"}, error));
}

// From 1 to kMaxJobs, in every spelling the other options take; anything
// else is a usage error; not given, one job per processor, at least one.
TEST(ParseOptions, JobCount) {
  struct Case {
    Args args;
    int jobs;  // 0: a usage error
  };
  // Accepted values span 1 through 256, attached or separate, short or long. Refused values are 0,
  // 257, -1, non-digits, a trailing letter, a leading "+", an empty "=" value, and -j given last
  // with nothing after it.
  const Case cases[] = {
      {{"-i", "-j", "1", "a"}, 1},     {{"-i", "-j256", "a"}, kMaxJobs},
      {{"-i", "--jobs", "4", "a"}, 4}, {{"-i", "--jobs=2", "a"}, 2},
      {{"-i", "-j", "0", "a"}, 0},     {{"-i", "-j", "257", "a"}, 0},
      {{"-i", "--jobs=-1", "a"}, 0},   {{"-i", "-j", "x", "a"}, 0},
      {{"-i", "-j", "4x", "a"}, 0},    {{"-i", "-j", "+4", "a"}, 0},
      {{"-i", "--jobs=", "a"}, 0},     {{"-i", "a", "-j"}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    std::string error;
    auto options = ParseOptions(c.args, error);
    if (c.jobs == 0) {
      EXPECT_FALSE(options);
      EXPECT_FALSE(error.empty());
    } else {
      ASSERT_TRUE(options) << error;
      EXPECT_EQ(options->jobs, c.jobs);
    }
  }
  // The default comes from the processor count, so only its range can be checked here.
  std::string error;
  int default_jobs = ParseOptions({"-i", "a"}, error)->jobs;
  EXPECT_GE(default_jobs, 1);
  EXPECT_LE(default_jobs, kMaxJobs);
}

// Exclusions keep both spellings in the order given, and the format defaults to records. On
// Windows, --git is refused with a reason that names the platform.
TEST(ParseOptions, SelectionAndFormat) {
  std::string error;
  auto options =
      ParseOptions({"-c", "--exclude", "*.log", "--exclude=build/", "--format=json", "d"}, error);
  ASSERT_TRUE(options) << error;
  EXPECT_EQ(options->excludes, (std::vector<std::string>{"*.log", "build/"}));
  EXPECT_EQ(options->format, Format::kJson);
  EXPECT_FALSE(options->git);
  EXPECT_EQ(ParseOptions({"-c", "d"}, error)->format, Format::kRecords);
  EXPECT_EQ(ParseOptions({"-n", "--format", "github", "d"}, error)->format, Format::kGithub);
#ifdef _WIN32
  EXPECT_FALSE(ParseOptions({"-c", "--git", "d"}, error));
  EXPECT_NE(error.find("not available on Windows"), std::string::npos);
#else
  EXPECT_TRUE(ParseOptions({"-i", "--git", "d"}, error)->git);
  EXPECT_TRUE(ParseOptions({"-n", "--staged", "d"}, error)->staged);
#endif
}

// These lists have neither a mode nor a path, yet they parse, unlike {"a"} among the usage errors.
TEST(ParseOptions, HelpAndVersionNeedNothingElse) {
  std::string error;
  EXPECT_TRUE(ParseOptions({"--help"}, error)->help);
  EXPECT_TRUE(ParseOptions({"--version"}, error)->version);
}

}  // namespace
}  // namespace tailsweep::cli
