// The run trims text only, and the window's walks leave repositories whole:
// a folder holding text, an image ending in a line feed and a repository's
// own folders, dropped and run in both modes.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>

#include "commands/drop_files.h"
#include "testsupport/removal_run_fixture.h"
#include "testsupport/temp_dir.h"
#ifndef _WIN32
#include "testsupport/test_privileges.h"
#endif

namespace tailsweep {
namespace {

using namespace std::string_literals;

// The first bytes of a PNG image, a NUL among them, ending in 0x0A as one
// binary file in about 128 does.
const std::string kImage = "\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\0\x01\x0a"s;

class RemovalRunOfAProject : public RemovalRun {
 protected:
  RemovalRunOfAProject() {
    project_ = dir_.MakeFolder("project");
    dir_.WriteFile("project/notes.txt", "notes\r\n\r\n");
    dir_.WriteFile("project/logo.png", kImage);
    for (const char* vcs : {".git", ".hg", ".svn", ".bzr"}) {
      dir_.WriteFile("project/" + std::string(vcs) + "/config", "[core]\n\n");
      dir_.WriteFile("project/sub/" + std::string(vcs) + "/object", "x\0\n"s);
    }
    dir_.WriteFile("project/sub/git.txt", "kept\n");
  }

  // Drops the project folder onto the list; returns the listed names, sorted.
  std::vector<std::string> DropProject() {
    AddDroppedPaths(host_, host_, disk_, list_, {project_});
    std::vector<std::string> listed = list_.Texts();
    std::sort(listed.begin(), listed.end());
    return listed;
  }

  // Every file of the repositories' own folders still holds its bytes.
  void ExpectRepositoriesWhole() {
    for (const char* vcs : {".git", ".hg", ".svn", ".bzr"}) {
      SCOPED_TRACE(vcs);
      EXPECT_EQ(ReadWholeFile(project_ + "/" + vcs + "/config"), "[core]\n\n");
      EXPECT_EQ(ReadWholeFile(project_ + "/sub/" + vcs + "/object"), "x\0\n"s);
    }
  }

  std::string project_;
};

TEST_F(RemovalRunOfAProject, ADroppedRepositoryListsNoVersionControlFiles) {
  EXPECT_EQ(DropProject(), (std::vector<std::string>{project_ + NativeSeparators("/logo.png"),
                                                     project_ + NativeSeparators("/notes.txt"),
                                                     project_ + NativeSeparators("/sub/git.txt")}));
}

TEST_F(RemovalRunOfAProject, OverwritingLeavesTheImageAsItIs) {
  DropProject();
  OverwriteMode();
  Run();
  EXPECT_EQ(ReportSteps(), std::vector<int>{});
  EXPECT_EQ(host_.PlainMessages(), std::vector<std::string>{kDoneMessage});
  EXPECT_EQ(ReadWholeFile(project_ + "/notes.txt"), "notes");
  EXPECT_EQ(ReadWholeFile(project_ + "/sub/git.txt"), "kept");
  EXPECT_EQ(ReadWholeFile(project_ + "/logo.png"), kImage);
  ExpectRepositoriesWhole();
}

TEST_F(RemovalRunOfAProject, IntoAFolderTheImageArrivesUnchanged) {
  DropProject();
  FolderMode(out_);
  RunSummary summary = Run();
  EXPECT_EQ(ReportSteps(), std::vector<int>{});
  EXPECT_EQ(summary.entries_written, 3);
  EXPECT_EQ(ReadWholeFile(out_ + "/notes.txt"), "notes");
  EXPECT_EQ(ReadWholeFile(out_ + "/git.txt"), "kept");
  EXPECT_EQ(ReadWholeFile(out_ + "/logo.png"), kImage);
  EXPECT_EQ(ReadWholeFile(project_ + "/notes.txt"), "notes\r\n\r\n");
  ExpectRepositoriesWhole();
}

// The output folder is the sources' own: each result is its source itself.
TEST_F(RemovalRunOfAProject, IntoTheSourcesOwnFolderTheImageStaysWhole) {
  list_.AppendEntry(project_ + "/logo.png");
  list_.AppendEntry(project_ + "/notes.txt");
  FolderMode(project_);
  Run();
  EXPECT_EQ(ReportSteps(), std::vector<int>{});
  EXPECT_EQ(ReadWholeFile(project_ + "/logo.png"), kImage);
  EXPECT_EQ(ReadWholeFile(project_ + "/notes.txt"), "notes");
}

#ifndef _WIN32
// Over the source, a file the user may not write is failed only when it is
// text: an image that may not be written is simply left as it is.
TEST_F(RemovalRunOfAProject, AReadOnlyImageIsLeftAloneAndReadOnlyTextIsReported) {
  const std::string image = dir_.WriteFile("shared/logo.png", kImage);
  const std::string text = dir_.WriteFile("shared/readme.txt", "read me\n\n");
  ASSERT_EQ(chmod(dir_.path().c_str(), 0755), 0);
  ASSERT_EQ(chmod((dir_ / "shared").c_str(), 0755), 0);
  ASSERT_EQ(chmod(image.c_str(), 0444), 0);
  ASSERT_EQ(chmod(text.c_str(), 0444), 0);
  list_.AppendEntry(image);
  list_.AppendEntry(text);
  OverwriteMode();
  int code = testing_support::RunUnprivileged([&] {
    if (access(image.c_str(), W_OK) == 0) return 11;  // the denial is not real
    Run();
    if (host_.failures.size() != 1) return 12;
    if (host_.failures[0].step != 128) return 13;
    if (host_.failures[0].description.find(text) == std::string::npos) return 14;
    return 0;
  });
  EXPECT_EQ(code, 0) << "250 means the child could not drop root";
  EXPECT_EQ(ReadWholeFile(image), kImage);
  EXPECT_EQ(ReadWholeFile(text), "read me\n\n");
}
#endif

}  // namespace
}  // namespace tailsweep
