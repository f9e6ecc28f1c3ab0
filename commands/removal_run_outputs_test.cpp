// Where a run's results may go: never over another file of the run, never
// outside the folder the box names, and over the source only in place.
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

// A result never replaces a file of the same run: another entry's source
// (the output folder holds a source) or a result written earlier (two
// entries of the same name). The entry is reported at step 134, naming both
// paths, and the run goes on.
TEST_F(RemovalRun, ResultsNeverReplaceFilesOfTheSameRun) {
  struct Case {
    std::string name;
    std::vector<std::string> entries;  // relative to the test folder
    std::string folder;
    std::map<std::string, std::string> expected;  // file -> content after the run
    std::vector<std::string> reported;            // paths the one report names
  };
  const Case cases[] = {
      {"source in the output folder first",
       {"d/readme.txt", "d/sub/readme.txt"},
       "d",
       {{"d/readme.txt", "top"}, {"d/sub/readme.txt", "sub\n"}},
       {"d/readme.txt", "d/sub/readme.txt"}},
      {"source in the output folder last",
       {"d/sub/readme.txt", "d/readme.txt"},
       "d",
       {{"d/readme.txt", "top"}, {"d/sub/readme.txt", "sub\n"}},
       {"d/readme.txt", "d/sub/readme.txt"}},
      {"two entries of the same name",
       {"x/readme.txt", "y/readme.txt"},
       "out",
       {{"out/readme.txt", "from x"}},
       {"out/readme.txt", "x/readme.txt", "y/readme.txt"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    host_ = ScriptedHost();
    target_ = ScriptedOutputTarget();
    dir_.WriteFile("d/readme.txt", "top\n");
    dir_.WriteFile("d/sub/readme.txt", "sub\n");
    dir_.WriteFile("x/readme.txt", "from x\n");
    dir_.WriteFile("y/readme.txt", "from y\n");
    fs::remove(out_ + "/readme.txt");
    list_.ClearEntries();
    for (const auto& entry : c.entries) list_.AppendEntry(dir_ / entry);
    FolderMode(dir_ / c.folder);
    RunSummary summary = Run();
    for (const auto& [file, content] : c.expected)
      EXPECT_EQ(ReadWholeFile(dir_ / file), content) << file;
    EXPECT_EQ(ReportSteps(), std::vector<int>{134});
    for (const auto& path : c.reported)
      EXPECT_NE(host_.Reports().at(0).find(dir_ / path), std::string::npos) << path;
    EXPECT_EQ(summary.entries_written, 1);
    EXPECT_EQ(host_.PlainMessages(), std::vector<std::string>{kDoneMessage});
  }

  // The same file listed twice writes the same result twice: no report.
  host_ = ScriptedHost();
  target_ = ScriptedOutputTarget();
  list_ = VectorFileList({dir_ / "x/readme.txt", dir_ / "x/readme.txt"});
  FolderMode(out_);
  Run();
  EXPECT_EQ(ReportSteps(), std::vector<int>{});
  EXPECT_EQ(ReadWholeFile(out_ + "/readme.txt"), "from x");
}

// The folder box emptied while the run lets events through, at the first
// entry or at a later one: from there on every entry is reported at step 134,
// and nothing is written outside a folder the user named (an empty box must
// not become the root folder).
TEST_F(RemovalRun, FolderBoxEmptiedDuringTheRunWritesNothingElsewhere) {
  const std::string unique = "tailsweep-emptied-box-" + std::to_string(getpid());
  const std::vector<std::string> names = {unique + "-1.txt", unique + "-2.txt"};
  list_ = VectorFileList(
      {dir_.WriteFile("src/" + names[0], "1\n"), dir_.WriteFile("src/" + names[1], "2\n")});
  for (int emptied_at : {1, 2}) {  // the entry whose pending events empty the box
    SCOPED_TRACE(emptied_at);
    host_ = ScriptedHost();
    target_ = ScriptedOutputTarget();
    FolderMode(out_);
    for (const std::string& name : names) fs::remove(out_ + "/" + name);
    int events = 0;
    host_.on_do_events = [&] {
      if (++events == emptied_at) target_.folder_text = "";
    };
    Run();
    std::vector<std::string> reported;  // the entries each report names
    for (int entry = 1; entry <= 2; ++entry) {
      const std::string& name = names[entry - 1];
      EXPECT_FALSE(fs::exists("/" + name)) << name;
      std::error_code ignored;
      fs::remove("/" + name, ignored);  // should it have been written there after all
      EXPECT_EQ(fs::exists(out_ + "/" + name), entry < emptied_at) << name;
      if (entry >= emptied_at) reported.push_back(list_.EntryAt(entry));
    }
    EXPECT_EQ(ReportSteps(), std::vector<int>(reported.size(), 134));
    for (std::size_t i = 0; i < reported.size() && i < host_.Reports().size(); ++i)
      EXPECT_NE(host_.Reports()[i].find(reported[i]), std::string::npos) << reported[i];
    EXPECT_EQ(host_.PlainMessages(), std::vector<std::string>{kDoneMessage});
  }
}

#ifndef _WIN32
// POSIX only: the layer that holds output folders open.
// The output folder renamed away while a result is written, with a link to
// another folder put in its place: the result goes into the folder that was
// opened for it, never through the link.
TEST_F(RemovalRun, OutputFolderSwappedWhileWritingKeepsTheResult) {
  list_ = VectorFileList({dir_.WriteFile("src/a.txt", std::string(100000, 'a') + "\n")});
  std::string elsewhere = dir_.MakeFolder("elsewhere");
  FolderMode(out_);
  NativeFileSystem real;
  FaultyFileSystem swapping(real);
  swapping.midway_through_copy = [&] {
    fs::rename(out_, dir_ / "moved");
    fs::create_directory_symlink(elsewhere, out_);
  };
  StartRemoving(Window(), busy_, swapping, list_);
  EXPECT_EQ(ReportSteps(), std::vector<int>{});
  EXPECT_TRUE(NamesIn(elsewhere).empty());
  EXPECT_EQ(ReadWholeFile(dir_ / "moved/a.txt"), std::string(100000, 'a'));
}
#endif

#ifndef _WIN32
// POSIX only: a hard link made with link(); on Windows the same file spelled
// in another case is the case (engine/windows_file_system_test.cpp).
TEST_F(RemovalRun, OutputThatIsTheSourceIsTrimmedInPlace) {
  std::string source = dir_.WriteFile("src/a.txt", "same\r\n");
  std::string linked = dir_.WriteFile("src/b.txt", "linked\n\n");
  ASSERT_EQ(link(linked.c_str(), (out_ + "/b.txt").c_str()), 0);
  list_ = VectorFileList({source});
  FolderMode(dir_ / "src");
  Run();
  EXPECT_EQ(ReadWholeFile(source), "same");
  list_ = VectorFileList({linked});
  FolderMode(out_);
  Run();
  EXPECT_EQ(ReadWholeFile(linked), "linked");
  EXPECT_EQ(ReadWholeFile(out_ + "/b.txt"), "linked");
  EXPECT_EQ(ReportSteps(), std::vector<int>{});
}
#endif

}  // namespace
}  // namespace tailsweep
