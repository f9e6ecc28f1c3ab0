// The command line's walk host: whatever the walk could not do is one line
// on standard error, and every line counts against the exit status.
#include "cli/cli_walk_host.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <new>
#include <stdexcept>
#include <string>

#include "engine/port/platform_error.h"
#include "testsupport/temp_dir.h"

namespace tailsweep::cli {
namespace {

TEST(CliWalkHost, AFailedStepOrASkippedPathIsOneLineEach) {
  TempDir dir;
  std::FILE* errors = std::fopen((dir / "errors").c_str(), "w+b");
  ASSERT_NE(errors, nullptr);
  CliWalkHost host(errors);

  EXPECT_TRUE(host.Step(104, [] {}));
  // Only the first line of a description is printed; control characters,
  // a lone line feed among them, are escaped as in names.
  EXPECT_FALSE(host.Step(106, [] {
    throw PlatformError(ErrorKind::kPathNotFound, "Path not found.\r\nat \"/t/a\"");
  }));
  EXPECT_FALSE(host.Step(114, [] { throw std::bad_alloc(); }));
  EXPECT_FALSE(host.Step(114, [] { throw std::runtime_error("broken\nsecond line"); }));
  EXPECT_FALSE(host.Step(114, [] { throw 1; }));
  host.Failed("Permission denied: \"/t\".");
  host.Failed("Cannot list \"/t/\x1b[2J\ta\nb\": Permission denied.");
  host.Skipped("/t/a\nb", "the folder cannot be read: Permission denied");
  EXPECT_EQ(host.messages(), 7);

  std::rewind(errors);
  std::string printed;
  for (int c = std::fgetc(errors); c != EOF; c = std::fgetc(errors))
    printed += static_cast<char>(c);
  std::fclose(errors);
  EXPECT_EQ(printed,
            "tailsweep-cli: Path not found.\n"
            "tailsweep-cli: Out of memory.\n"
            "tailsweep-cli: broken\\nsecond line\n"
            "tailsweep-cli: Unknown failure.\n"
            "tailsweep-cli: Permission denied: \"/t\".\n"
            "tailsweep-cli: Cannot list \"/t/\\x1b[2J\\ta\\nb\": Permission denied.\n"
            "tailsweep-cli: skipped \"/t/a\\nb\": the folder cannot be read: Permission denied.\n");
}

}  // namespace
}  // namespace tailsweep::cli
