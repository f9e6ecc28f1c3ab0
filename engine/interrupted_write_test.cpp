// A program killed in the middle of writing a result: whatever the signal,
// the output folder holds either the former output or nothing under the
// output's name, and no temporary file is left behind.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <filesystem>

#include "engine/file_trimming.h"
#include "engine/posix/posix_file_system.h"
#include "testsupport/faulty_file_system.h"
#include "testsupport/temp_dir.h"

namespace tailsweep {
namespace {

// Writes the result of `source` to `output` in a child process that receives
// `signal_number` half-way through copying. Returns the signal that ended
// the child, or 0 when it was not ended by a signal.
int KilledHalfWay(const std::string& source, const std::string& output, int signal_number) {
  pid_t child = fork();
  if (child == 0) {
    std::signal(signal_number, SIG_DFL);
    PosixFileSystem real;
    FaultyFileSystem faulty(real);
    faulty.midway_through_copy = [&] { raise(signal_number); };
    try {
      TrimFileInto(faulty, source, output);
    } catch (...) {
    }
    _exit(0);
  }
  int status = 0;
  if (child < 0 || waitpid(child, &status, 0) != child) return 0;
  return WIFSIGNALED(status) ? WTERMSIG(status) : 0;
}

TEST(InterruptedWrite, KilledHalfWayLeavesNothingPartial) {
  TempDir dir;
  std::string big(32u << 20, 'x');
  std::string source = dir.WriteFile("src/big.txt", big + "\r\n");
  std::string out = dir.MakeFolder("out");
  std::string output = out + "/big.txt";
  for (int signal_number : {SIGKILL, SIGTERM, SIGINT}) {
    for (bool exists : {false, true}) {
      SCOPED_TRACE(std::string(strsignal(signal_number)) +
                   (exists ? ", replacing" : ", new output"));
      std::filesystem::remove(output);
      if (exists) dir.WriteFile("out/big.txt", "former");
      ASSERT_EQ(KilledHalfWay(source, output, signal_number), signal_number);
      if (exists) {
        EXPECT_EQ(NamesIn(out), std::vector<std::string>{"big.txt"});
        EXPECT_EQ(ReadWholeFile(output), "former");
      } else {
        EXPECT_EQ(NamesIn(out), std::vector<std::string>{});
      }
    }
  }
}

}  // namespace
}  // namespace tailsweep
