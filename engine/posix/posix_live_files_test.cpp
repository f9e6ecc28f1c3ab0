// In place never cuts what another program is writing: the owner takes a
// write lease for the last measurement and the cut, so a file open elsewhere
// is refused and no one opens it meanwhile; a user who may write a file but
// gets no lease for it measures again before the cut.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "engine/file_trimming.h"
#include "engine/native_file_system.h"
#include "engine/port/platform_error.h"
#include "testsupport/faulty_file_system.h"
#include "testsupport/temp_dir.h"
#include "testsupport/test_privileges.h"

namespace tailsweep {
namespace {

using testing_support::RunUnprivileged;

// Whether this file system gives leases at all (some, like NFS, do not).
bool LeasesWorkIn(const std::string& folder) {
  std::string probe = folder + "/lease-probe";
  int fd = open(probe.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  bool works = fd >= 0 && fcntl(fd, F_SETLEASE, F_WRLCK) == 0;
  if (fd >= 0) close(fd);
  unlink(probe.c_str());
  return works;
}

void Trim(FileSystem& fs, const std::string& path, bool into_itself) {
  if (into_itself)
    TrimFileInto(fs, path, path);
  else
    TrimFileInPlace(fs, path);
}

// A file another program holds open (a reader such as a log viewer, or a
// writer) is refused, named, and stays as it is.
TEST(LiveFiles, FileOpenElsewhereIsLeftUncut) {
  TempDir dir;
  if (!LeasesWorkIn(dir.path())) GTEST_SKIP() << "this file system gives no leases";
  NativeFileSystem disk;
  for (int other_flags : {O_RDONLY, O_WRONLY | O_APPEND}) {
    for (bool into_itself : {false, true}) {
      SCOPED_TRACE(std::string(other_flags == O_RDONLY ? "reader" : "writer") +
                   (into_itself ? ", output is the source" : ", in place"));
      std::string path = dir.WriteFile("log.txt", "log\n\n\n");
      int other = open(path.c_str(), other_flags | O_CLOEXEC);
      ASSERT_GE(other, 0);
      try {
        Trim(disk, path, into_itself);
        ADD_FAILURE() << "a file open elsewhere was cut";
      } catch (const FileError& e) {
        EXPECT_EQ(e.stage(), FileStage::kWrite);
        EXPECT_EQ(e.kind(), ErrorKind::kPermissionDenied);
        EXPECT_EQ(e.description(), "Cannot shorten \"" + path + "\": another program has it open.");
      }
      close(other);
      EXPECT_EQ(ReadWholeFile(path), "log\n\n\n");
    }
  }
}

// While the lease is held, another program cannot open the file (one that
// will not wait is told so at once); the lease break neither ends this
// process nor stops the cut.
TEST(LiveFiles, NoOneOpensTheFileBetweenTheLastMeasurementAndTheCut) {
  TempDir dir;
  if (!LeasesWorkIn(dir.path())) GTEST_SKIP() << "this file system gives no leases";
  NativeFileSystem real;
  for (bool into_itself : {false, true}) {
    SCOPED_TRACE(into_itself ? "output is the source" : "in place");
    std::string path = dir.WriteFile("log.txt", "log\n\n\n");
    FaultyFileSystem live(real);
    int open_errno = 0;
    live.before_size_query = [&](const std::string&) {
      int fd = open(path.c_str(), O_WRONLY | O_APPEND | O_NONBLOCK | O_CLOEXEC);
      open_errno = fd < 0 ? errno : 0;
      if (fd >= 0) close(fd);
    };
    Trim(live, path, into_itself);
    EXPECT_EQ(open_errno, EWOULDBLOCK);
    EXPECT_EQ(ReadWholeFile(path), "log");
  }
}

// The lease ends with the cut, not when the run lets go of the file: while
// the run still holds it (reporting, say), another program opens it at once.
TEST(LiveFiles, LeaseEndsWithTheCut) {
  TempDir dir;
  if (!LeasesWorkIn(dir.path())) GTEST_SKIP() << "this file system gives no leases";
  NativeFileSystem disk;
  for (bool into_itself : {false, true}) {
    SCOPED_TRACE(into_itself ? "output is the source" : "in place");
    std::string path = dir.WriteFile("log.txt", "log\n\n\n");
    auto access = into_itself ? MeasuredFile::Access::kReadOnly : MeasuredFile::Access::kInPlace;
    MeasuredFile file = MeasuredFile::Open(disk, path, access);
    if (into_itself)
      file.WriteKeptTo(path);
    else
      file.TrimInPlace();
    int fd = open(path.c_str(), O_WRONLY | O_APPEND | O_NONBLOCK | O_CLOEXEC);
    EXPECT_GE(fd, 0) << "open failed: " << std::strerror(errno);
    if (fd >= 0) close(fd);
    EXPECT_EQ(ReadWholeFile(path), "log");
  }
}

// A user who may write another user's file gets no lease for it: what
// another program appends between measuring and cutting stays, and only the
// newly measured trailing run goes.
TEST(LiveFiles, WithoutALeaseDataAppendedMeanwhileIsNeverCut) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to act as a user who does not own the file";
  TempDir dir;
  ASSERT_EQ(chmod(dir.path().c_str(), 0777), 0);
  NativeFileSystem real;
  struct Case {
    std::string name;
    std::string appended;
    std::string expected;
  };
  const Case cases[] = {
      {"line appended", "more\n", "log\n\n\nmore"},
      {"breaks appended", "\r\n", "log"},
      {"text without break appended", "tail", "log\n\n\ntail"},
  };
  for (const auto& c : cases) {
    for (bool into_itself : {false, true}) {
      SCOPED_TRACE(c.name + (into_itself ? ", output is the source" : ", in place"));
      std::string path = dir.WriteFile("log.txt", "log\n\n\n");
      ASSERT_EQ(chmod(path.c_str(), 0666), 0);  // root's, writable by the runner
      int outcome = RunUnprivileged([&] {
        FaultyFileSystem live(real);
        live.before_size_query = [&](const std::string&) {
          FILE* f = std::fopen(path.c_str(), "ab");
          std::fputs(c.appended.c_str(), f);
          std::fclose(f);
        };
        try {
          Trim(live, path, into_itself);
        } catch (...) {
          return 1;
        }
        return 0;
      });
      EXPECT_EQ(outcome, 0);
      EXPECT_EQ(ReadWholeFile(path), c.expected);
    }
  }
}

}  // namespace
}  // namespace tailsweep
