#include "cli/output_closing.h"

#include <gtest/gtest.h>

#include <string>

#include "testsupport/temp_dir.h"

namespace tailsweep::cli {
namespace {

// A report that cannot be written turns success into failure, with a word
// on the error stream; a failing status stays what it was.
TEST(CloseOutput, ALostReportIsAFailure) {
  TempDir dir;
  struct Case {
    std::string what;
    std::string target;
    std::size_t bytes;  // printed before closing
    int status;
    int expected;
    std::string says;  // how the error line begins
  };
  const Case cases[] = {
      {"written", dir / "report", 100, 0, 0, ""},
      {"full device, buffered", "/dev/full", 100, 0, 2,
       "tailsweep-cli: cannot write to standard output: No space left on device.\n"},
      {"full device, failed earlier", "/dev/full", 1 << 20, 0, 2,
       "tailsweep-cli: cannot write to standard output"},
      {"check found files", "/dev/full", 100, 1, 2, "tailsweep-cli: cannot write"},
      {"a file failed", "/dev/full", 100, 2, 2, "tailsweep-cli: cannot write"},
      {"interrupted", "/dev/full", 100, 130, 130, "tailsweep-cli: cannot write"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::FILE* out = std::fopen(c.target.c_str(), "w");
    ASSERT_NE(out, nullptr);
    std::fwrite(std::string(c.bytes, 'x').data(), 1, c.bytes, out);
    char* said = nullptr;
    std::size_t said_size = 0;
    std::FILE* errors = open_memstream(&said, &said_size);
    EXPECT_EQ(CloseOutput(out, errors, c.status), c.expected);
    std::fclose(errors);
    std::string text(said, said_size);
    std::free(said);
    if (c.says.empty())
      EXPECT_EQ(text, "");
    else
      EXPECT_EQ(text.rfind(c.says, 0), 0u) << text;
  }
  EXPECT_EQ(ReadWholeFile(dir / "report"), std::string(100, 'x'));
}

}  // namespace
}  // namespace tailsweep::cli
