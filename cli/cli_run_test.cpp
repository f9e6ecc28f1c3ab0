// The run in-process, through a file system with hooks, for what must happen
// at an exact moment: a signal half-way through a file, folders swapped
// while a result is written.
#include "cli/cli_run.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>

#include "cli/interruption.h"
#include "engine/posix/posix_file_system.h"
#include "testsupport/faulty_file_system.h"
#include "testsupport/temp_dir.h"

namespace tailsweep::cli {
namespace {

// Everything a stream received, once closed.
class CapturedStream {
 public:
  CapturedStream() : stream_(open_memstream(&text_, &size_)) {}
  ~CapturedStream() {
    if (stream_) std::fclose(stream_);
    std::free(text_);
  }
  std::FILE* stream() { return stream_; }
  std::string Text() {
    std::fflush(stream_);
    return std::string(text_, size_);
  }

 private:
  char* text_ = nullptr;
  std::size_t size_ = 0;
  std::FILE* stream_;
};

// A signal arriving while the second of three files is copied: that file is
// finished, the third is never started, and the summary tells what was done.
// The files are given one by one, so the order is the arguments' and not the
// folder listing's.
TEST(RunInterruption, StopsAfterTheFileInHand) {
  struct Case {
    int signal_number;
    int status;
    std::string stopped_by;
  };
  for (const Case& c : {Case{SIGINT, 130, "SIGINT"}, Case{SIGTERM, 143, "SIGTERM"}}) {
    SCOPED_TRACE(c.stopped_by);
    TempDir dir;
    const std::string second(100000, 'b');
    dir.WriteFile("src/1.txt", "first\n");
    dir.WriteFile("src/2.txt", second + "\r\n");
    dir.WriteFile("src/3.txt", "third\n");
    std::string out = dir.MakeFolder("out");
    PosixFileSystem real;
    FaultyFileSystem fs(real);
    // The hook runs once per arming: the first copy arms it for the second.
    fs.midway_through_copy = [&] { fs.midway_through_copy = [&] { std::raise(c.signal_number); }; };
    Options options;
    options.mode = Mode::kTo;
    options.to_folder = out;
    options.paths = {dir / "src/1.txt", dir / "src/2.txt", dir / "src/3.txt"};
    CapturedStream printed, errors;
    InterruptionHandlers handlers;
    int status = cli::Run(fs, printed.stream(), errors.stream(), options);
    EXPECT_EQ(status, c.status);
    EXPECT_EQ(printed.Text(), (dir / "src/1.txt") + ": 1 byte\n" + (dir / "src/2.txt") +
                                  ": 2 bytes\n2 files: 2 trimmed, 0 unchanged, 0 failed, 3 bytes "
                                  "removed\n");
    EXPECT_EQ(errors.Text(),
              "tailsweep-cli: stopped by " + c.stopped_by + "; 1 of 3 files not processed.\n");
    EXPECT_EQ(NamesIn(out), (std::vector<std::string>{"1.txt", "2.txt"}));
    EXPECT_EQ(ReadWholeFile(out + "/2.txt"), second);
  }
}

// A signal while the folders are walked: the run says that the walk was
// stopped, how many files it had found by then and how many it handled,
// never "N of N" as if what it found were all. The second folder named is
// the one the signal meets; the first was walked whole.
TEST(RunInterruption, AStopDuringTheWalkSaysSo) {
  for (const char* jobs : {"1", "4"}) {
    SCOPED_TRACE(jobs);
    TempDir dir;
    for (const char* name : {"first/a.txt", "first/sub/b.txt", "second/c.txt", "second/d/e.txt"})
      dir.WriteFile(name, "x\n");
    PosixFileSystem real;
    FaultyFileSystem fs(real);
    bool raised = false;
    fs.before_open_folder = [&](const std::string& path) {
      if (!raised && path.find("second") != std::string::npos) {
        raised = true;
        std::raise(SIGINT);
      }
    };
    Options options;
    options.mode = Mode::kInPlace;
    options.jobs = std::atoi(jobs);
    options.paths = {dir / "first", dir / "second"};
    CapturedStream printed, errors;
    InterruptionHandlers handlers;
    int status = cli::Run(fs, printed.stream(), errors.stream(), options);
    EXPECT_EQ(status, 130);
    EXPECT_EQ(errors.Text(),
              "tailsweep-cli: stopped by SIGINT before the walk ended; 2 files found by then, 0 "
              "processed.\n");
    EXPECT_EQ(printed.Text(), "0 files: 0 trimmed, 0 unchanged, 0 failed, 0 bytes removed\n");
    EXPECT_EQ(ReadWholeFile(dir / "first/a.txt"), "x\n");
  }
}

// A stranger renames folders of the output away while a result is written
// and puts links to a folder elsewhere in their place: every result still
// goes into the folders the run made, none through the links.
TEST(RunThroughOpenFolders, FoldersSwappedDuringTheRunKeepTheirResults) {
  struct Case {
    std::string what;
    std::string swapped;  // below the output folder; empty for the folder itself
  };
  for (const Case& c : {Case{"a mirrored folder", "sub"}, Case{"the output folder", ""}}) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    dir.WriteFile("tree/sub/a.txt", std::string(100000, 'a') + "\n");
    dir.WriteFile("tree/sub/b.txt", "b\n");
    std::string out = dir.MakeFolder("out");
    std::string elsewhere = dir.MakeFolder("elsewhere");
    std::string swapped = c.swapped.empty() ? out : out + "/" + c.swapped;
    PosixFileSystem real;
    FaultyFileSystem fs(real);
    fs.midway_through_copy = [&] {
      ASSERT_EQ(std::rename(swapped.c_str(), (dir / "moved").c_str()), 0);
      ASSERT_EQ(symlink(elsewhere.c_str(), swapped.c_str()), 0);
    };
    Options options;
    options.mode = Mode::kTo;
    options.to_folder = out;
    options.paths = {dir / "tree"};
    CapturedStream printed, errors;
    EXPECT_EQ(cli::Run(fs, printed.stream(), errors.stream(), options), 0) << errors.Text();
    EXPECT_TRUE(NamesIn(elsewhere).empty());
    std::string results = c.swapped.empty() ? dir / "moved/sub" : dir / "moved";
    EXPECT_EQ(NamesIn(results), (std::vector<std::string>{"a.txt", "b.txt"}));
    EXPECT_EQ(ReadWholeFile(results + "/a.txt"), std::string(100000, 'a'));
  }
}

// Between the walk and the open, someone swaps a file of the tree, or one of
// its folders, for a link to a file elsewhere: the run opens only what the
// walk found, so the file elsewhere keeps its line breaks and the run fails
// naming what it could not open.
TEST(RunThroughOpenFolders, SourcesSwappedForLinksAfterTheWalkAreNotFollowed) {
  struct Case {
    std::string what;
    std::string swapped;  // below the tree
    std::string named;    // in the failure
  };
  for (const Case& c : {Case{"a file", "a.txt", "a.txt"}, Case{"a folder", "sub", "sub"}}) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    dir.WriteFile("tree/a.txt", "a\n");
    dir.WriteFile("tree/sub/b.txt", "b\n");
    dir.WriteFile("elsewhere/a.txt", "secret\n");
    dir.WriteFile("elsewhere/b.txt", "secret\n");
    std::string swapped = dir / ("tree/" + c.swapped);
    std::string target = c.swapped == "sub" ? dir / "elsewhere" : dir / "elsewhere/a.txt";
    PosixFileSystem real;
    FaultyFileSystem fs(real);
    fs.before_open_file = [&](const std::string&) {
      ASSERT_EQ(std::rename(swapped.c_str(), (dir / "moved").c_str()), 0);
      ASSERT_EQ(symlink(target.c_str(), swapped.c_str()), 0);
    };
    Options options;
    options.mode = Mode::kInPlace;
    options.paths = {dir / "tree"};
    CapturedStream printed, errors;
    EXPECT_EQ(cli::Run(fs, printed.stream(), errors.stream(), options), 2);
    EXPECT_NE(errors.Text().find(dir / ("tree/" + c.named)), std::string::npos) << errors.Text();
    EXPECT_EQ(ReadWholeFile(dir / "elsewhere/a.txt"), "secret\n");
    EXPECT_EQ(ReadWholeFile(dir / "elsewhere/b.txt"), "secret\n");
  }
}

}  // namespace
}  // namespace tailsweep::cli
