// SIGINT and SIGTERM sent to the real tailsweep-cli in a child process, half
// way through many small files and half way through one large file.
#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "testsupport/temp_dir.h"

extern char** environ;

namespace tailsweep {
namespace {

#if defined(__SANITIZE_THREAD__)
constexpr bool kThreadSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
constexpr bool kThreadSanitizer = true;
#else
constexpr bool kThreadSanitizer = false;
#endif
#else
constexpr bool kThreadSanitizer = false;
#endif

class CliSignalTest : public ::testing::Test {
 protected:
  // Starts tailsweep-cli with `args`, its output and errors going to files.
  pid_t Start(const std::vector<std::string>& args) {
    std::vector<std::string> argv_strings = {TAILSWEEP_CLI};
    argv_strings.insert(argv_strings.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& arg : argv_strings) argv.push_back(arg.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, out_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, err_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = -1;
    int failed = posix_spawn(&pid, TAILSWEEP_CLI, &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    EXPECT_EQ(failed, 0);
    return pid;
  }

  // Waits up to 60 s for `ready`; false (and the child killed) if it never is.
  bool WaitUntil(pid_t pid, const std::function<bool()>& ready) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (std::chrono::steady_clock::now() < deadline) {
      if (ready()) return true;
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    kill(pid, SIGKILL);
    return false;
  }

  int Wait(pid_t pid) {
    int status = 0;
    EXPECT_EQ(waitpid(pid, &status, 0), pid);
    return status;
  }

  // True while the child holds a result that has no name yet: the kernel
  // shows it as "OUT/#NNN (deleted)".
  static bool HoldsNamelessResult(pid_t pid, const std::string& folder) {
    std::string fds = "/proc/" + std::to_string(pid) + "/fd";
    DIR* dir = opendir(fds.c_str());
    if (!dir) return false;
    bool found = false;
    while (dirent* entry = readdir(dir)) {
      char target[4096];
      ssize_t n = readlink((fds + "/" + entry->d_name).c_str(), target, sizeof target);
      if (n <= 0) continue;
      std::string text(target, static_cast<std::size_t>(n));
      if (text.rfind(folder + "/#", 0) == 0 && text.ends_with(" (deleted)")) found = true;
    }
    closedir(dir);
    return found;
  }

  static std::string Summary(int files, std::uint64_t bytes) {
    return std::to_string(files) + (files == 1 ? " file: " : " files: ") + std::to_string(files) +
           " trimmed, 0 unchanged, 0 failed, " + std::to_string(bytes) +
           (bytes == 1 ? " byte removed\n" : " bytes removed\n");
  }

  // The last line printed: the summary, after one record for each file trimmed.
  static std::string LastLine(const std::string& out) {
    std::size_t start = out.size() < 2 ? std::string::npos : out.rfind('\n', out.size() - 2);
    return start == std::string::npos ? out : out.substr(start + 1);
  }

  TempDir dir_;
  std::string out_ = dir_ / ".out";
  std::string err_ = dir_ / ".err";
};

// Many small files into a folder: the run stops between files, says what it
// did, and every result that carries a name is complete.
TEST_F(CliSignalTest, ManySmallFilesStopBetweenFiles) {
  constexpr int kFiles = 3000;
  for (int i = 0; i < kFiles; ++i) dir_.WriteFile("src/f" + std::to_string(i), "line\n");
  // Several workers stop alike: each after its file in hand, and every
  // file finished is told.
  for (const char* jobs : {"1", "4"})
    for (auto [signal_number, status] : {std::pair{SIGINT, 130}, std::pair{SIGTERM, 143}}) {
      SCOPED_TRACE(std::to_string(signal_number) + ", -j " + jobs);
      std::string out = dir_.MakeFolder("out" + std::to_string(signal_number) + "-" + jobs);
      pid_t pid = Start({"-j", jobs, "--to", out, dir_ / "src"});
      ASSERT_TRUE(WaitUntil(pid, [&] { return NamesIn(out).size() >= 50; }));
      kill(pid, signal_number);
      int raw = Wait(pid);
      ASSERT_TRUE(WIFEXITED(raw)) << "ended by signal " << WTERMSIG(raw);
      EXPECT_EQ(WEXITSTATUS(raw), status);

      std::vector<std::string> written = NamesIn(out);
      int done = static_cast<int>(written.size());
      EXPECT_LT(done, kFiles);
      const std::string printed = ReadWholeFile(out_);
      EXPECT_EQ(LastLine(printed), Summary(done, done));
      EXPECT_EQ(std::count(printed.begin(), printed.end(), '\n'), done + 1) << "a record a file";
      EXPECT_EQ(ReadWholeFile(err_), std::string("tailsweep-cli: stopped by ") +
                                         (signal_number == SIGINT ? "SIGINT" : "SIGTERM") + "; " +
                                         std::to_string(kFiles - done) + " of " +
                                         std::to_string(kFiles) + " files not processed.\n");
      for (const std::string& name : written) {
        ASSERT_EQ(name.front(), 'f') << "a left-over temporary file";
        ASSERT_EQ(ReadWholeFile(out + "/" + name), "line");
      }
    }
}

// One large file into a folder, signalled while its result is written: the
// result is finished (or never named), the run stops after it and nothing
// partial is left. A second signal ends the program at once, by that signal.
TEST_F(CliSignalTest, LargeFileIsFinishedOrLeavesNothing) {
  constexpr off_t kSize = off_t{256} << 20;
  std::string big = dir_ / "big.txt";
  {
    int fd = open(big.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0);
    // Allocated, not a hole: a hole would be copied at once, as a hole.
    ASSERT_EQ(posix_fallocate(fd, 0, kSize), 0);
    ASSERT_EQ(pwrite(fd, "end\n\n", 5, kSize), 5);
    close(fd);
  }
  for (int i = 0; i < 200; ++i) dir_.WriteFile("small/s" + std::to_string(i), "s\n");
  struct Case {
    std::string what;
    std::vector<int> signals;
    int exit_status;  // -1: ended by a signal
  };
  const Case cases[] = {
      {"SIGINT", {SIGINT}, 130},
      {"SIGTERM", {SIGTERM}, 143},
      {"SIGINT then SIGTERM", {SIGINT, SIGTERM}, -1},
  };
  int run = 0;
  for (const char* jobs : {"1", "2"})
    for (const Case& c : cases) {
      SCOPED_TRACE(c.what + ", -j " + jobs);
      // ThreadSanitizer holds a signal back until the program next calls the
      // C library, which a copy in the kernel never does: nothing can end it.
      if (kThreadSanitizer && c.exit_status < 0) continue;
      std::string out = dir_.MakeFolder("out-" + std::to_string(run++));
      // The big file is all NUL bytes: not text unless asked for.
      pid_t pid = Start({"--binary", "-j", jobs, "--to", out, big, dir_ / "small"});
      ASSERT_TRUE(WaitUntil(pid, [&] { return HoldsNamelessResult(pid, out); }));
      for (int signal_number : c.signals) kill(pid, signal_number);
      int raw = Wait(pid);

      // Other workers may have finished small files meanwhile: each complete.
      std::vector<std::string> written = NamesIn(out);
      for (const std::string& name : written)
        if (name != "big.txt") {
          EXPECT_EQ(ReadWholeFile(out + "/" + name), "s");
        }
      if (c.exit_status < 0) {
        ASSERT_TRUE(WIFSIGNALED(raw));
        // Pending together, the two may be handled in either order.
        EXPECT_TRUE(WTERMSIG(raw) == SIGINT || WTERMSIG(raw) == SIGTERM) << WTERMSIG(raw);
        EXPECT_EQ(std::count(written.begin(), written.end(), "big.txt"), 0)
            << "the unfinished result is gone with the program";
        if (std::string(jobs) == "1") {
          EXPECT_TRUE(written.empty());
        }
        continue;
      }
      ASSERT_TRUE(WIFEXITED(raw)) << "ended by signal " << WTERMSIG(raw);
      EXPECT_EQ(WEXITSTATUS(raw), c.exit_status);
      ASSERT_FALSE(written.empty());
      EXPECT_EQ(written.front(), "big.txt");
      struct stat st;
      ASSERT_EQ(stat((out + "/big.txt").c_str(), &st), 0);
      EXPECT_EQ(st.st_size, kSize + 3) << "complete";
      int done = static_cast<int>(written.size());
      EXPECT_LT(done, 201);
      EXPECT_EQ(LastLine(ReadWholeFile(out_)), Summary(done, 2 + (done - 1)));
    }
}

}  // namespace
}  // namespace tailsweep
