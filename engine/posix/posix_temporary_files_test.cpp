// Hidden temporary names never outlive the run that made them: a folder that
// would keep one is refused before it is made, and a later run removes what
// a run that ended (killed at the instant of naming) left behind.
#include "engine/posix/posix_temporary_files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "engine/file_trimming.h"
#include "engine/port/platform_error.h"
#include "engine/port/temporary_names.h"
#include "engine/posix/posix_file_system.h"
#include "testsupport/temp_dir.h"
#include "testsupport/test_privileges.h"

namespace tailsweep {
namespace {

using testing_support::ExitCodeOf;
using testing_support::RunUnprivileged;

constexpr uid_t kRunner = 65534;    // the unprivileged user the code runs as
constexpr uid_t kStranger = 65533;  // another user

struct Case {
  const char* name;
  bool replacing;  // an output is there already
  bool unnamed;    // the system offers nameless files
};

std::string Traced(const Case& c) {
  return std::string(c.name) + (c.unnamed ? ", nameless files" : ", hidden names only");
}

// Runs TrimFileInto as the runner: 0 when it succeeded, ExitCodeOf the kind
// of a write-stage failure, or 1 for any other outcome.
int TrimAsRunner(const Case& c, const std::string& source, const std::string& output) {
  return RunUnprivileged([&] {
    PosixFileSystem disk(PosixFileSystem::Options{.unnamed_results = c.unnamed});
    try {
      TrimFileInto(disk, source, output);
    } catch (const FileError& e) {
      return e.stage() == FileStage::kWrite ? ExitCodeOf(e.kind()) : 1;
    } catch (...) {
      return 1;
    }
    return 0;
  });
}

class TemporaryFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!testing_support::CanActAsOtherUsers()) GTEST_SKIP() << testing_support::kNeedsRootReason;
    ASSERT_EQ(chmod(dir_.path().c_str(), 0755), 0);
    source_ = dir_.WriteFile("a.txt", "result\n\n");
  }

  // An output folder of the runner's, holding "a.txt" when replacing.
  std::string RunnersFolder(const std::string& name, bool replacing) {
    std::string out = dir_.MakeFolder(name);
    EXPECT_EQ(chown(out.c_str(), kRunner, kRunner), 0);
    if (replacing) {
      std::string output = dir_.WriteFile(name + "/a.txt", "former");
      EXPECT_EQ(chown(output.c_str(), kRunner, kRunner), 0);
    }
    return out;
  }

  TempDir dir_;
  std::string source_;
};

// In an append-only folder a name can be made but never removed: a result
// that needs a hidden name fails, naming its output, before making one. A
// new output from a nameless file needs none and is written.
TEST_F(TemporaryFiles, AppendOnlyFolderGetsNoHiddenName) {
  const Case cases[] = {
      {"replacing", true, true},
      {"replacing", true, false},
      {"new output", false, false},
      {"new output", false, true},
  };
  int number = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(Traced(c));
    std::string out = RunnersFolder("out" + std::to_string(number++), c.replacing);
    testing_support::AppendOnlyFolder append_only(out);
    if (!append_only.ok()) GTEST_SKIP() << "no append-only folders on this file system";
    bool needs_hidden_name = c.replacing || !c.unnamed;
    EXPECT_EQ(TrimAsRunner(c, source_, out + "/a.txt"),
              needs_hidden_name ? ExitCodeOf(ErrorKind::kPermissionDenied) : 0);
    if (needs_hidden_name && !c.replacing) {
      EXPECT_EQ(NamesIn(out), std::vector<std::string>{});
      continue;
    }
    EXPECT_EQ(NamesIn(out), std::vector<std::string>{"a.txt"});
    EXPECT_EQ(ReadWholeFile(out + "/a.txt"), needs_hidden_name ? "former" : "result");
  }
}

// A process that has ended: a child that exits at once.
pid_t EndedProcess() {
  pid_t child = fork();
  if (child == 0) _exit(0);
  waitpid(child, nullptr, 0);
  return child;
}

// Where a hidden name is about to be made for "a.txt", the leftovers of that
// name whose process has ended go, if they are the runner's own regular files;
// a running process's, another user's, a link, another name's stay.
TEST_F(TemporaryFiles, LaterRunRemovesLeftoversOfEndedRuns) {
  const Case cases[] = {
      {"replacing", true, true},
      {"replacing", true, false},
      {"new output", false, false},
  };
  const std::uint64_t ended = static_cast<std::uint64_t>(EndedProcess());
  const std::uint64_t running = static_cast<std::uint64_t>(getpid());
  const std::string gone = TemporaryNameFor("a.txt", ended, 1);
  const std::string stay[] = {
      TemporaryNameFor("a.txt", running, 2),  // a run still going (root's, here)
      TemporaryNameFor("a.txt", ended, 3),    // another user's
      TemporaryNameFor("a.txt", ended, 4),    // a link
      TemporaryNameFor("b.txt", ended, 5),    // another output's
  };
  int number = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(Traced(c));
    std::string folder = "out" + std::to_string(number++);
    std::string out = RunnersFolder(folder, c.replacing);
    auto leftover = [&](const std::string& name, uid_t owner) {
      std::string path = dir_.WriteFile(folder + "/" + name, "complete");
      ASSERT_EQ(chown(path.c_str(), owner, owner), 0);
    };
    leftover(gone, kRunner);
    leftover(stay[0], kRunner);
    leftover(stay[1], kStranger);
    ASSERT_EQ(symlink("a.txt", (out + "/" + stay[2]).c_str()), 0);
    ASSERT_EQ(lchown((out + "/" + stay[2]).c_str(), kRunner, kRunner), 0);
    leftover(stay[3], kRunner);

    EXPECT_EQ(TrimAsRunner(c, source_, out + "/a.txt"), 0);
    std::vector<std::string> expected(std::begin(stay), std::end(stay));
    expected.push_back("a.txt");
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(NamesIn(out), expected);
    EXPECT_EQ(ReadWholeFile(out + "/a.txt"), "result");
  }
}

}  // namespace
}  // namespace tailsweep
