// The journal of --in-place runs and --undo: through the real tailsweep-cli,
// through Run over a fault-wrapped disk stopped at each cut, and one real
// run killed with SIGKILL.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <thread>

#include "cli/cli_run.h"
#include "cli/options.h"
#include "cli/undo_command.h"
#include "engine/native_file_system.h"
#include "journal/journal_files.h"
#include "testsupport/cli_process.h"
#include "testsupport/faulty_file_system.h"
#include "testsupport/temp_dir.h"

#ifndef _WIN32
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "testsupport/test_privileges.h"

// Handed to posix_spawn so the killed run gets the test's own environment, and so the journal
// folder that JournalFolderPath gives in this process, which the test watches for the run's
// journal.
extern char** environ;
#endif

namespace tailsweep::cli {
namespace {

namespace fs = std::filesystem;

// Every file below `folder` and its bytes.
std::map<std::string, std::string> Contents(const std::string& folder) {
  // Keyed by full path in a sorted map, so two snapshots compare equal whatever order the
  // directory walk visited files in.
  std::map<std::string, std::string> contents;
  for (const auto& entry : fs::recursive_directory_iterator(folder))
    if (entry.is_regular_file())
      contents[entry.path().string()] = ReadWholeFile(entry.path().string());
  return contents;
}

// `count` files with endings of every kind, some with nothing to cut.
void MakeTree(const TempDir& dir, int count) {
  // With i%6 picking the ending and i%7 the folder, file 3 goes to folder 3 with "\n\n\n". Endings
  // "" and "x" (i%6 of 2 or 5) have nothing to cut: of 40 files, 7 plus 6 stay unchanged and 27
  // are trimmed.
  const char* endings[] = {"\n", "\r\n\r\n", "", "\n\n\n", "\r", "x"};
  for (int i = 0; i < count; ++i)
    dir.WriteFile("tree/" + std::to_string(i % 7) + "/f" + std::to_string(i) + ".txt",
                  "line " + std::to_string(i) + endings[i % 6]);
}

class CliUndo : public ::testing::Test {
 protected:
  // The program runs with scratch_ as its working folder, apart from the files it trims in dir_.
  CliResult Cli(const std::string& args) { return RunCli(TAILSWEEP_CLI, args, scratch_.path()); }

  TempDir dir_;
  TempDir scratch_;
};

TEST_F(CliUndo, UndoPutsBackARunAndTheSecondChangesNothing) {
  MakeTree(dir_, 40);
  const auto before = Contents(dir_ / "tree");
  const std::string tree = ShellQuoted(dir_ / "tree");
  CliResult run = Cli("-i -j3 " + tree);
  ASSERT_EQ(run.status, 0) << run.err;
  // Without this the later equality with `before` would prove nothing about undo.
  ASSERT_NE(Contents(dir_ / "tree"), before);

  CliResult listed = Cli("--journal");
  EXPECT_EQ(listed.status, 0);
  EXPECT_NE(listed.out.find("tailsweep-cli -i -j3 "), std::string::npos) << listed.out;
  // 27 is MakeTree's count of trimmable files among 40.
  EXPECT_NE(listed.out.find("27 files"), std::string::npos) << listed.out;

  CliResult dry = Cli("--undo --dry-run");
  EXPECT_EQ(dry.status, 0) << dry.err;
  EXPECT_NE(dry.out.find("27 would be restored"), std::string::npos) << dry.out;
  // The dry run only reports the 27; the files must still be trimmed.
  EXPECT_NE(Contents(dir_ / "tree"), before);

  CliResult undo = Cli("--undo");
  EXPECT_EQ(undo.status, 0) << undo.err;
  EXPECT_EQ(Contents(dir_ / "tree"), before);
  CliResult again = Cli("--undo");
  EXPECT_EQ(again.status, 0) << again.err;
  // A second undo finds all 27 already restored and still exits 0.
  EXPECT_NE(again.out.find("0 restored, 27 as before already"), std::string::npos) << again.out;
  EXPECT_EQ(Contents(dir_ / "tree"), before);
}

TEST_F(CliUndo, NamesTheFilesChangedSinceTheRunAndLeavesThem) {
  std::string kept = dir_.WriteFile("kept.txt", "a\n\n");
  std::string edited = dir_.WriteFile("edited.txt", "b\r\n");
  ASSERT_EQ(Cli("-i " + ShellQuoted(kept) + " " + ShellQuoted(edited)).status, 0);
  { std::ofstream(edited, std::ios::app) << "new line"; }
  CliResult undo = Cli("--undo");
  // After the append, edited.txt holds "bnew line", not the trimmed "b" the journal recorded, so
  // undo reports it and exits with trouble.
  EXPECT_EQ(undo.status, kExitTrouble);
  EXPECT_NE(undo.err.find(edited + "\" changed since the run"), std::string::npos) << undo.err;
  // kept.txt was trimmed to "a" by the run and is restored; only the edited file is left as it is.
  EXPECT_EQ(ReadWholeFile(kept), "a\n\n");
  EXPECT_EQ(ReadWholeFile(edited), "bnew line");
}

TEST_F(CliUndo, RefusesAJournalItCannotTrustAndWritesNothing) {
  std::string file = dir_.WriteFile("a.txt", "a\n");
  ASSERT_EQ(Cli("-i " + ShellQuoted(file)).status, 0);
  const std::string journal = journal::JournalFolderPath();
  std::string name;
  // The newest run: names sort as runs started.
  for (const auto& entry : fs::directory_iterator(journal))
    name = std::max(name, entry.path().string());
  const std::string whole = ReadWholeFile(name);
  struct Case {
    const char* what;
    std::string bytes;
    const char* says;
  } cases[] = {
      {"cut inside its header", whole.substr(0, 10), "damaged"},
      {"a byte changed", whole.substr(0, 30) + char(whole[30] ^ 1) + whole.substr(31), "damaged"},
  };
  // Each case overwrites the same journal file from `whole`, the run's intact bytes, so the second
  // case starts from an undamaged copy with one bit of byte 30 flipped.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    { std::ofstream(name, std::ios::binary | std::ios::trunc) << c.bytes; }
    CliResult undo = Cli("--undo");
    EXPECT_EQ(undo.status, kExitTrouble);
    EXPECT_NE(undo.err.find(c.says), std::string::npos) << undo.err;
    EXPECT_NE(undo.err.find("Nothing was written"), std::string::npos) << undo.err;
    // The file stays as the run left it, trimmed to "a".
    EXPECT_EQ(ReadWholeFile(file), "a");
  }
}

TEST_F(CliUndo, WithoutAJournalTheSummarySaysSoAndNoRunIsKept) {
  std::string file = dir_.WriteFile("a.txt", "a\n");
  // The listing's length is taken as a measure of the runs kept: a run without a journal must not
  // add to it.
  std::size_t runs_before = Cli("--journal").out.size();
  CliResult run = Cli("-i --no-journal " + ShellQuoted(file));
  EXPECT_EQ(run.status, 0);
  EXPECT_NE(run.out.find("cannot be undone"), std::string::npos) << run.out;
  EXPECT_EQ(Cli("--journal").out.size(), runs_before);
}

// Thrown from the disk layer: the run stops there, as a kill would stop it.
struct Killed {};

// A run over a fault-wrapped disk stopped before each cut in turn, then
// undone: every file is as before the run, whatever the moment.
TEST_F(CliUndo, AnyMomentARunStopsAtUndoesToTheSameBytes) {
  constexpr int kFiles = 70;  // more than one batch of records
  NativeFileSystem disk;
  // Moment m throws on the m-th size query of the disk layer; moments run from 1 to kFiles + 1.
  for (int moment = 1; moment <= kFiles + 1; ++moment) {
    SCOPED_TRACE(moment);
    TempDir dir, state;
    MakeTree(dir, kFiles);
    const auto before = Contents(dir / "tree");
    FaultyFileSystem faulty(disk);
    int cuts = 0;
    // Each query that does not stop the run sets the hook again, so counting goes on from one
    // query to the next.
    std::function<void(const std::string&)> hook = [&](const std::string&) {
      if (++cuts == moment) throw Killed{};
      faulty.before_size_query = hook;
    };
    faulty.before_size_query = hook;
    Options options;
    options.mode = Mode::kInPlace;
    // One job keeps the order of disk calls the same on every pass, so each moment stops the run
    // at a repeatable point.
    options.jobs = 1;
    options.quiet = true;
    // A journal folder of its own for each moment, so the undo below sees only this pass's run.
    options.journal_folder = state.path();
    options.paths = {dir / "tree"};
    try {
      // If the hook never fires the run ends normally; either way undo must restore.
      cli::Run(faulty, stdout, stderr, options);
    } catch (const Killed&) {
    }
    Options undo;
    undo.undo = true;
    undo.quiet = true;
    // The undo's report goes to a throwaway file to keep the test output quiet.
    std::FILE* told = std::tmpfile();
    // Undo works on the plain disk, not the faulty wrapper, as a later real --undo would.
    EXPECT_EQ(Undo(disk, told, stderr, undo, state.path()), kExitClean);
    std::fclose(told);
    EXPECT_EQ(Contents(dir / "tree"), before);
  }
}

#ifndef _WIN32
TEST_F(CliUndo, AJournalOrFolderOfAnotherUserIsRefused) {
  if (!testing_support::CanActAsOtherUsers()) GTEST_SKIP() << testing_support::kNeedsRootReason;
  // The unprivileged user must be able to enter dir_ and use scratch_ as its working folder.
  fs::permissions(dir_.path(), fs::perms(0755));
  fs::permissions(scratch_.path(), fs::perms(0777));
  const std::string state = dir_ / "state";
  // Created by root before dropping privileges, so the journal folder belongs to another user.
  fs::create_directories(state + "/tailsweep/journal");  // root's own
  std::string file = dir_.WriteFile("a.txt", "a\n");
  // The file belongs to the unprivileged user, so only the journal's owner can stand in the way of
  // trimming it.
  ASSERT_EQ(chown(file.c_str(), 65534, 65534), 0);
  int status = testing_support::RunUnprivileged([&] {
    setenv("XDG_STATE_HOME", state.c_str(), 1);
    CliResult trim = Cli("-i " + ShellQuoted(file));
    CliResult undo = Cli("--undo");
    auto refused = [](const CliResult& r) {
      return r.status == kExitTrouble && r.err.find("another user") != std::string::npos;
    };
    // The child reports success only if both the trim and the undo were refused for the other
    // user's journal.
    return refused(trim) && refused(undo) ? 0 : 1;
  });
  EXPECT_EQ(status, 0);
  EXPECT_EQ(ReadWholeFile(file), "a\n") << "a run without its journal cuts nothing";
}

// The real program killed with SIGKILL at random moments of -i, then --undo.
// 3,000 files here; TAILSWEEP_KILL_TEST_FILES=20000 runs the full size by hand.
TEST_F(CliUndo, ARunKilledAtRandomIsUndoneToTheSameBytes) {
  const char* wanted = std::getenv("TAILSWEEP_KILL_TEST_FILES");
  // The variable, when set, gives the file count; atoi turns an unreadable value into 0.
  const int files = wanted ? std::atoi(wanted) : 3000;
  const std::string journal = journal::JournalFolderPath();
  // A fixed seed makes the random kill moments the same from one run of the test to the next.
  std::mt19937 random(35);
  for (const char* jobs : {"1", "4"}) {
    for (int round = 0; round < 3; ++round) {
      SCOPED_TRACE(std::string("-j") + jobs + ", round " + std::to_string(round));
      TempDir dir;
      MakeTree(dir, files);
      const auto before = Contents(dir / "tree");
      std::string tree = dir / "tree";
      std::vector<std::string> args = {TAILSWEEP_CLI, "-i", "-q", "-j", jobs, tree};
      std::vector<char*> argv;
      for (std::string& arg : args) argv.push_back(arg.data());
      argv.push_back(nullptr);
      // The journal's entries before the spawn, so the new run's journal can be told apart from
      // older ones.
      std::size_t runs_before = fs::exists(journal) ? std::distance(fs::directory_iterator(journal),
                                                                    fs::directory_iterator())
                                                    : 0;
      pid_t pid = -1;
      ASSERT_EQ(posix_spawn(&pid, TAILSWEEP_CLI, nullptr, nullptr, argv.data(), environ), 0);
      // Once the run's journal exists, a random moment of it.
      for (int wait = 0; wait < 20000; ++wait) {
        if (fs::exists(journal) &&
            static_cast<std::size_t>(std::distance(fs::directory_iterator(journal),
                                                   fs::directory_iterator())) > runs_before)
          break;
        std::this_thread::sleep_for(std::chrono::microseconds(100));
      }
      // Then up to 40 ms more, so the kill lands at a random point inside the run.
      std::this_thread::sleep_for(std::chrono::microseconds(random() % 40000));
      kill(pid, SIGKILL);
      int status = 0;
      // Reaps the child so it is gone before undo reads the journal.
      ASSERT_EQ(waitpid(pid, &status, 0), pid);
      CliResult undo = Cli("--undo");
      // Undo must succeed and restore every byte whatever point the kill hit.
      EXPECT_EQ(undo.status, 0) << undo.err;
      EXPECT_EQ(Contents(dir / "tree"), before);
    }
  }
}
#endif

}  // namespace
}  // namespace tailsweep::cli
