// The run on a file system in memory, whose log shows every call it made.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "commands/removal_run.h"
#include "testsupport/memory_file_system.h"
#include "testsupport/scripted_host.h"
#include "testsupport/scripted_output_target.h"

namespace tailsweep {
namespace {

#ifndef _WIN32
// The run on a file system in memory, whose log shows every call the run made.
// POSIX only: the file system in memory takes Linux paths, which the Windows
// path rules do not split.
class RemovalRunInMemory : public ::testing::Test {
 protected:
  RunSummary Run() { return StartRemoving(Window(), busy_, fs_, list_); }

  // The logged calls that open, create, name, change or copy anything: all
  // but the questions about what is at a path.
  std::vector<std::string> Accesses() const {
    std::vector<std::string> accesses;
    for (const std::string& line : fs_.log())
      if (line.rfind("stat ", 0) != 0 && line.rfind("folder-identity ", 0) != 0)
        accesses.push_back(line);
    return accesses;
  }
  long CountOf(const std::string& line) const {
    return std::count(fs_.log().begin(), fs_.log().end(), line);
  }

  RunWindow Window() { return {host_, host_, host_, host_, target_}; }

  MemoryFileSystem fs_;
  ScriptedHost host_;
  ScriptedOutputTarget target_;
  BusyState busy_;
  VectorFileList list_;
};

TEST_F(RemovalRunInMemory, ARefusedRunReadsAndWritesNothing) {
  fs_.AddFile("/src/a.txt", "x\r\n");
  fs_.AddFolder("/out");
  struct Case {
    std::string name;
    bool has_entry;
    bool overwrite;
    std::string folder;
    std::string message;
  };
  const Case cases[] = {
      {"no files", false, true, "/out", kNoFilesMessage},
      {"no files, no folder", false, false, "", kNoFilesMessage},
      {"empty box", true, false, "", kNoFolderMessage},
      {"missing folder", true, false, "/missing", kNoFolderMessage},
      {"box names a file", true, false, "/src/a.txt", kNoFolderMessage},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs_.ClearLog();
    host_ = ScriptedHost();
    target_ = ScriptedOutputTarget();
    list_.ClearEntries();
    if (c.has_entry) list_.AppendEntry("/src/a.txt");
    target_.overwrite = c.overwrite;
    target_.folder_text = c.folder;
    Run();
    EXPECT_EQ(host_.PlainMessages(), std::vector<std::string>{c.message});
    EXPECT_EQ(Accesses(), std::vector<std::string>{});
  }
}

// Into a folder, the sources are only read: every change the run makes is
// inside the output folder, which it opens once for the whole run.
TEST_F(RemovalRunInMemory, FolderModeOnlyReadsTheSources) {
  fs_.AddFile("/src/a.txt", "a\r\n");
  fs_.AddFile("/src/b.txt", "b\n\n");
  fs_.AddFile("/src/sub/c.txt", "c");
  fs_.AddFile("/out/b.txt", "former content");
  list_ = VectorFileList({"/src/a.txt", "/src/b.txt", "/src/sub/c.txt"});
  target_.overwrite = false;
  target_.folder_text = "/out";
  RunSummary summary = Run();
  EXPECT_EQ(summary.entries_written, 3);
  EXPECT_EQ(host_.PlainMessages(), std::vector<std::string>{kDoneMessage});
  EXPECT_EQ(fs_.ContentOf("/out/a.txt"), "a");
  EXPECT_EQ(fs_.ContentOf("/out/b.txt"), "b");
  EXPECT_EQ(fs_.ContentOf("/out/c.txt"), "c");
  EXPECT_EQ(fs_.ContentOf("/src/a.txt"), "a\r\n");
  EXPECT_EQ(fs_.ContentOf("/src/b.txt"), "b\n\n");
  for (const char* source : {"/src/a.txt", "/src/b.txt", "/src/sub/c.txt"})
    EXPECT_EQ(CountOf(std::string("open-read ") + source), 1) << source;
  std::vector<std::string> writes = fs_.LoggedWrites();
  EXPECT_FALSE(writes.empty());
  for (const std::string& line : writes) EXPECT_NE(line.find(" /out/"), std::string::npos) << line;
  // Reached once, one folder at a time from "/".
  EXPECT_EQ(CountOf("open-output-folder /"), 1);
  EXPECT_EQ(std::count_if(
                fs_.log().begin(), fs_.log().end(),
                [](const std::string& line) { return line.rfind("open-output-folder", 0) == 0; }),
            1);
}

// Over the source, a file is shortened where it is, never rewritten; a file
// with nothing to remove is not changed at all.
TEST_F(RemovalRunInMemory, OverwriteModeShortensInPlaceAndLeavesCleanFilesAlone) {
  fs_.AddFile("/src/a.txt", "a\r\n\r\n");
  fs_.AddFile("/src/clean.txt", "clean");
  list_ = VectorFileList({"/src/a.txt", "/src/clean.txt"});
  target_.overwrite = true;
  Run();
  EXPECT_EQ(fs_.ContentOf("/src/a.txt"), "a");
  EXPECT_EQ(fs_.ContentOf("/src/clean.txt"), "clean");
  EXPECT_EQ(fs_.LoggedWrites(),
            (std::vector<std::string>{"open-update /src/a.txt", "truncate /src/a.txt",
                                      "open-update /src/clean.txt"}));
}
#endif

}  // namespace
}  // namespace tailsweep
