// Files that cannot be read or written: one report at the step of the side
// that failed, the file left as it was, and the run goes on to "Done.".
#include <gtest/gtest.h>

#include "commands/removal_run.h"
#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <filesystem>
#include <map>

#include "engine/file_trimming.h"
#include "testsupport/faulty_file_system.h"
#include "testsupport/removal_run_fixture.h"
#ifndef _WIN32
#include "testsupport/test_privileges.h"
#endif

namespace tailsweep {
namespace {

namespace fs = std::filesystem;

#ifndef _WIN32
// POSIX only: permission bits and an unprivileged user.
// An output the user may not write is reported at step 134 and keeps its
// content; the run goes on to "Done.".
TEST_F(RemovalRun, ReadOnlyOutputReportsStep134AndTheRunGoesOn) {
  std::string locked_source = dir_.WriteFile("src/locked.txt", "new\r\n");
  std::string next = dir_.WriteFile("src/next.txt", "next\n");
  std::string locked_output = dir_.WriteFile("out/locked.txt", "former");
  ASSERT_EQ(chmod(locked_output.c_str(), 0444), 0);
  list_ = VectorFileList({locked_source, next});
  FolderMode(out_);
  if (geteuid() == 0) {
    // The output folder is reached only through folders nobody else can change.
    for (const auto& path : {dir_.path(), dir_ / "src"}) ASSERT_EQ(chmod(path.c_str(), 0755), 0);
    ASSERT_EQ(chmod(out_.c_str(), 0777), 0);
    ASSERT_EQ(chown(locked_output.c_str(), 65534, 65534), 0);
  }
  int code = testing_support::RunUnprivileged([&] {
    Run();
    bool seen = ReportSteps() == std::vector<int>{134} &&
                host_.Reports().at(0).find(locked_output) != std::string::npos &&
                host_.PlainMessages() == std::vector<std::string>{kDoneMessage};
    return seen ? 0 : 1;
  });
  EXPECT_EQ(code, 0);
  EXPECT_EQ(ReadWholeFile(locked_output), "former");
  EXPECT_EQ(ReadWholeFile(out_ + "/next.txt"), "next");
}
#endif

#ifndef _WIN32
// POSIX only (other users): the folder box names another user's link to a
// folder, which `--to` refuses too: the entry fails at step 134 naming the
// link, nothing is written where it leads, and the run goes on to "Done.".
// Root's run and an ordinary user's.
TEST_F(RemovalRun, FolderBoxNeverLeadsThroughAnotherUsersLink) {
  if (!testing_support::CanActAsOtherUsers()) GTEST_SKIP() << testing_support::kNeedsRootReason;
  ASSERT_EQ(chmod(dir_.path().c_str(), 0755), 0);
  std::string source = dir_.WriteFile("src/a.txt", "x\r\n");
  std::string target = dir_.MakeFolder("target");
  ASSERT_EQ(chmod(target.c_str(), 0777), 0);
  std::string link = dir_ / "box";
  ASSERT_EQ(symlink(target.c_str(), link.c_str()), 0);
  ASSERT_EQ(lchown(link.c_str(), 65533, 65533), 0);
  list_ = VectorFileList({source});
  FolderMode(link);
  const std::string refusal =
      "\"" + link + "\" as the output folder: it is a link that another user placed.";
  auto run = [&] {
    Run();
    bool seen = ReportSteps() == std::vector<int>{134} && host_.Reports().size() == 1 &&
                host_.Reports()[0].find(refusal) != std::string::npos &&
                host_.PlainMessages() == std::vector<std::string>{kDoneMessage};
    return seen ? 0 : 1;
  };
  EXPECT_EQ(run(), 0) << "as root";
  host_ = ScriptedHost();
  EXPECT_EQ(testing_support::RunUnprivileged(run), 0) << "as an ordinary user";
  EXPECT_TRUE(NamesIn(target).empty());
}
#endif

#ifndef _WIN32
// POSIX only: a FIFO.
TEST_F(RemovalRun, FilesThatCannotBeReadReportStep116AndTheRunGoesOn) {
  std::string pipe = dir_ / "pipe.txt";
  ASSERT_EQ(mkfifo(pipe.c_str(), 0666), 0);
  std::string deleted = dir_.WriteFile("deleted.txt", "gone\n");
  list_ = VectorFileList(
      {deleted, dir_.MakeFolder("folder.txt"), pipe, dir_.WriteFile("good.txt", "good\n")});
  ASSERT_EQ(unlink(deleted.c_str()), 0);
  for (bool overwrite : {false, true}) {
    SCOPED_TRACE(overwrite);
    host_ = ScriptedHost();
    target_ = ScriptedOutputTarget();
    target_.overwrite = overwrite;
    target_.folder_text = out_;
    RunSummary summary = Run();
    EXPECT_EQ(ReportSteps(), (std::vector<int>{116, 116, 116}));
    EXPECT_EQ(ReportKinds(),
              (std::vector<std::optional<ErrorKind>>{ErrorKind::kNotFound, ErrorKind::kNotFound,
                                                     ErrorKind::kNotRegularFile}));
    auto reports = host_.Reports();
    ASSERT_EQ(reports.size(), 3u);
    EXPECT_NE(reports[0].find(deleted), std::string::npos);
    EXPECT_NE(reports[1].find("it is a folder"), std::string::npos);
    EXPECT_NE(reports[2].find("it is a pipe"), std::string::npos);
    EXPECT_EQ(summary.entries_written, 1);
    EXPECT_EQ(host_.PlainMessages(), std::vector<std::string>{kDoneMessage});
  }
  EXPECT_EQ(ReadWholeFile(out_ + "/good.txt"), "good");
  EXPECT_EQ(ReadWholeFile(dir_ / "good.txt"), "good");
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(out_)) names.push_back(entry.path().filename());
  EXPECT_EQ(names, std::vector<std::string>{"good.txt"});
}
#endif

#ifndef _WIN32
// POSIX only: the immutable flag and an unprivileged user.
TEST_F(RemovalRun, ReadOnlyFileInOverwriteModeReportsStep128AndStaysUnchanged) {
  std::string locked = dir_.WriteFile("locked.txt", "x\r\n");
  std::string next = dir_.WriteFile("next.txt", "y\r\n");
  list_ = VectorFileList({locked, next});
  OverwriteMode();
  testing_support::ImmutableFile immutable(locked);
  std::vector<int> steps;
  if (immutable.ok()) {
    Run();
    steps = ReportSteps();
  } else {
    // Without the immutable flag, run as a user the permission bits bind.
    ASSERT_EQ(chmod(dir_.path().c_str(), 0777), 0);
    ASSERT_EQ(chmod(locked.c_str(), 0444), 0);
    ASSERT_EQ(chmod(next.c_str(), 0666), 0);
    int code = testing_support::RunUnprivileged([&] {
      Run();
      auto found = ReportSteps();
      return found == std::vector<int>{128} ? 0 : 1;
    });
    ASSERT_EQ(code, 0);
    steps = {128};
  }
  EXPECT_EQ(steps, std::vector<int>{128});
  EXPECT_EQ(ReadWholeFile(locked), "x\r\n");
  EXPECT_EQ(ReadWholeFile(next), "y");
}

// A file another program holds open is never cut: step 128, named, unchanged.
TEST_F(RemovalRun, FileOpenElsewhereInOverwriteModeReportsStep128AndStaysUnchanged) {
  std::string log = dir_.WriteFile("log.txt", "x\r\n");
  std::string next = dir_.WriteFile("next.txt", "y\r\n");
  list_ = VectorFileList({log, next});
  OverwriteMode();
  int viewer = open(log.c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(viewer, 0);
  Run();
  close(viewer);
  EXPECT_EQ(ReportSteps(), std::vector<int>{128});
  EXPECT_EQ(ReportKinds(), std::vector<std::optional<ErrorKind>>{ErrorKind::kPermissionDenied});
  ASSERT_EQ(host_.Reports().size(), 1u);
  EXPECT_NE(host_.Reports()[0].find("\"" + log + "\": another program has it open."),
            std::string::npos);
  EXPECT_EQ(ReadWholeFile(log), "x\r\n");
  EXPECT_EQ(ReadWholeFile(next), "y");
}
#endif

TEST_F(RemovalRun, WriteFailuresReportStep134AndKeepTheFormerOutput) {
  std::string first = dir_.WriteFile("src/a.txt", std::string(100000, 'a') + "\n");
  std::string second = dir_.WriteFile("src/b.txt", "b\n");
  dir_.WriteFile("out/a.txt", "former");
  list_ = VectorFileList({first, second});
  FolderMode(out_);

  NativeFileSystem real;
  FaultyFileSystem faulty(real);
  faulty.fail_writes_at = 50000;
  StartRemoving(Window(), busy_, faulty, list_);
  EXPECT_EQ(ReportSteps(), std::vector<int>{134});
  EXPECT_EQ(ReportKinds(), std::vector<std::optional<ErrorKind>>{ErrorKind::kDiskFull});
  EXPECT_EQ(ReadWholeFile(out_ + "/a.txt"), "former");
  EXPECT_EQ(ReadWholeFile(out_ + "/b.txt"), "b");

  // A read error half-way through the copy is a read failure.
  host_ = ScriptedHost();
  target_ = ScriptedOutputTarget();
  FolderMode(out_);
  FaultyFileSystem bad_disk(real);
  bad_disk.fail_read_at = 50000;
  StartRemoving(Window(), busy_, bad_disk, list_);
  EXPECT_EQ(ReportSteps(), std::vector<int>{116});
  EXPECT_EQ(ReadWholeFile(out_ + "/a.txt"), "former");

  // The output folder vanishes while events run, before the first write.
  host_ = ScriptedHost();
  target_ = ScriptedOutputTarget();
  FolderMode(out_);
  host_.on_do_events = [&] { fs::remove_all(out_); };
  Run();
  EXPECT_EQ(ReportSteps(), (std::vector<int>{134, 134}));
  EXPECT_EQ(ReportKinds(), (std::vector<std::optional<ErrorKind>>{ErrorKind::kPathNotFound,
                                                                  ErrorKind::kPathNotFound}));
  EXPECT_NE(host_.Reports()[0].find("does not exist"), std::string::npos);
  EXPECT_EQ(host_.PlainMessages(), std::vector<std::string>{kDoneMessage});
}

}  // namespace
}  // namespace tailsweep
