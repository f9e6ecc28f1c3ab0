// A break appended in place keeps the promises of a cut: a file another
// program holds open is not written, and a kill leaves the file as it was
// or with the whole break.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <functional>
#include <string>

#include "engine/file_trimming.h"
#include "engine/native_file_system.h"
#include "testsupport/faulty_file_system.h"
#include "testsupport/temp_dir.h"

namespace tailsweep {
namespace {

// Ensures one CR LF at the end of `path` in a child that is killed at the
// moment `arm` chooses. True when the child died by SIGKILL.
bool KilledWhileAppending(const std::string& path,
                          const std::function<void(FaultyFileSystem&)>& arm) {
  pid_t child = fork();
  if (child == 0) {
    NativeFileSystem disk;
    FaultyFileSystem faulty(disk);
    arm(faulty);
    try {
      MeasuredFile file = MeasuredFile::Open(faulty, path, MeasuredFile::Access::kInPlace);
      file.SetPolicy({FinalBreakPolicy::kEnsureOne, std::nullopt});
      file.TrimInPlace();
    } catch (...) {
    }
    _exit(0);
  }
  int status = 0;
  return child > 0 && waitpid(child, &status, 0) == child && WIFSIGNALED(status) &&
         WTERMSIG(status) == SIGKILL;
}

TEST(AppendedBreak, KillLeavesTheFileAsItWasOrWithTheWholeBreak) {
  struct Case {
    const char* when;
    std::function<void(FaultyFileSystem&)> arm;
    std::string expected;
  };
  auto kill_self = [](const std::string&) { raise(SIGKILL); };
  const Case cases[] = {
      {"before the write", [&](FaultyFileSystem& fs) { fs.before_size_query = kill_self; },
       "a\r\nb"},
      {"after the write", [&](FaultyFileSystem& fs) { fs.after_write_at = kill_self; },
       "a\r\nb\r\n"},
  };
  TempDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.when);
    const std::string path = dir.WriteFile("file.txt", "a\r\nb");
    ASSERT_TRUE(KilledWhileAppending(path, c.arm));
    EXPECT_EQ(ReadWholeFile(path), c.expected);
  }
}

TEST(AppendedBreak, FileOpenElsewhereIsNotWritten) {
  TempDir dir;
  // Leases need a file system that gives them.
  const std::string probe = dir.WriteFile("probe", "");
  const int probe_fd = open(probe.c_str(), O_RDWR | O_CLOEXEC);
  const bool leases = probe_fd >= 0 && fcntl(probe_fd, F_SETLEASE, F_WRLCK) == 0;
  if (probe_fd >= 0) close(probe_fd);
  if (!leases) GTEST_SKIP() << "this file system gives no leases";
  const std::string path = dir.WriteFile("log.txt", "log");
  NativeFileSystem disk;
  const int other = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(other, 0);
  MeasuredFile file = MeasuredFile::Open(disk, path, MeasuredFile::Access::kInPlace);
  file.SetPolicy({FinalBreakPolicy::kEnsureOne, std::nullopt});
  EXPECT_THROW(file.TrimInPlace(), FileError);
  close(other);
  EXPECT_EQ(ReadWholeFile(path), "log");
}

}  // namespace
}  // namespace tailsweep
