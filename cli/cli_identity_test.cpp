// The command line over identities the system does not promise (one for
// every file or folder, a new one on every call, none): no result lands on
// another file, no success is claimed for what was refused, and no folder is
// left out without a line. The double sits above the platform layer, so
// these run on every platform.
#include <gtest/gtest.h>

#include <cstdio>

#include "cli/cli_run.h"
#include "engine/native_file_system.h"
#include "testsupport/reported_identity_file_system.h"
#include "testsupport/temp_dir.h"

namespace tailsweep::cli {
namespace {

// A stream in a temporary file, read back whole.
class Captured {
 public:
  Captured() : stream_(std::tmpfile()) {}
  ~Captured() { std::fclose(stream_); }
  std::FILE* stream() { return stream_; }
  std::string Text() {
    std::fflush(stream_);
    std::rewind(stream_);
    std::string text;
    char buffer[4096];
    while (std::size_t got = std::fread(buffer, 1, sizeof buffer, stream_))
      text.append(buffer, got);
    return text;
  }

 private:
  std::FILE* stream_;
};

struct Result {
  int status;
  std::string printed;
  std::string errors;
};

Result RunWith(IdentityReport report, const Options& options) {
  NativeFileSystem disk;
  ReportedIdentityFileSystem fs(disk, report);
  Captured printed, errors;
  int status = Run(fs, printed.stream(), errors.stream(), options);
  return {status, printed.Text(), errors.Text()};
}

// --to over another file of the same size at the output: never cut, and the
// summary counts the entry failed. With true identities it is replaced.
TEST(CliUntrustedIdentity, AnotherFileAtTheOutputIsNeverCut) {
  for (IdentityReport report : {IdentityReport::kTrue, IdentityReport::kConstantForFiles,
                                IdentityReport::kChangingEveryCall, IdentityReport::kUnknown}) {
    SCOPED_TRACE(static_cast<int>(report));
    TempDir dir;
    const std::string source = dir.WriteFile("src/a.txt", "keep\r\n\r\n");
    const std::string output = dir.WriteFile("out/a.txt", "other\r\n\n");
    Options options;
    options.mode = Mode::kTo;
    options.to_folder = dir / "out";
    options.paths = {source};
    Result r = RunWith(report, options);
    EXPECT_EQ(ReadWholeFile(source), "keep\r\n\r\n");
    if (report == IdentityReport::kTrue) {
      EXPECT_EQ(r.status, 0);
      EXPECT_EQ(ReadWholeFile(output), "keep");
      continue;
    }
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(ReadWholeFile(output), "other\r\n\n");
    EXPECT_EQ(r.printed, "1 file: 0 trimmed, 0 unchanged, 1 failed, 0 bytes removed\n");
    EXPECT_NE(r.errors.find("Cannot write \""), std::string::npos) << r.errors;
    EXPECT_NE(r.errors.find("a.txt\""), std::string::npos) << r.errors;
  }
}

// A listed file at another entry's output keeps its bytes, whatever the
// identities say; at worst it is trimmed itself.
TEST(CliUntrustedIdentity, AListedFileIsNeverOverwritten) {
  for (IdentityReport report : {IdentityReport::kTrue, IdentityReport::kConstantForFiles,
                                IdentityReport::kChangingEveryCall, IdentityReport::kUnknown}) {
    SCOPED_TRACE(static_cast<int>(report));
    TempDir dir;
    const std::string listed = dir.WriteFile("out/a.txt", "listed\n");
    const std::string source = dir.WriteFile("src/a.txt", "keep\r\n\r\n");
    Options options;
    options.mode = Mode::kTo;
    options.to_folder = dir / "out";
    options.paths = {listed, source};
    Result r = RunWith(report, options);
    const std::string now = ReadWholeFile(listed);
    EXPECT_TRUE(now == "listed\n" || now == "listed") << now;
    EXPECT_EQ(ReadWholeFile(source), "keep\r\n\r\n");
    EXPECT_EQ(r.status, 2) << "the second entry cannot be written";
  }
}

// --check over a tree whose folders all report one identity: the
// sub-folders are told, and the run does not end as if all were well.
TEST(CliUntrustedIdentity, CheckTellsTheFoldersItCannotWalk) {
  TempDir dir;
  dir.WriteFile("T/a.txt", "fine");
  dir.WriteFile("T/sub/b.txt", "fine");
  Options options;
  options.mode = Mode::kCheck;
  options.paths = {dir / "T"};
  Result truthful = RunWith(IdentityReport::kTrue, options);
  EXPECT_EQ(truthful.status, 0);
  EXPECT_EQ(truthful.errors, "");
  Result r = RunWith(IdentityReport::kConstantForFolders, options);
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.errors.find("skipped \""), std::string::npos) << r.errors;
  EXPECT_NE(r.errors.find("sub\""), std::string::npos) << r.errors;
}

}  // namespace
}  // namespace tailsweep::cli
