/*
 * Tests MirroredFolders on the native file system, in a temporary folder holding "src" and "out".
 * It checks the permissions of created folders (POSIX only) and the refusal of links and files
 * found where a folder belongs.
 */
#include "cli/mirrored_folders.h"

#include <gtest/gtest.h>
#ifdef _WIN32
#include <windows.h>

#include "engine/windows/windows_paths.h"
#else
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <functional>

#include "engine/native_file_system.h"
#include "testsupport/links.h"
#include "testsupport/temp_dir.h"

namespace tailsweep::cli {
namespace {

using testing_support::kNoSymbolicLinks;
using testing_support::MakeSymbolicLink;
using testing_support::SymbolicLinksWork;

// Removes a file or a link (a link to a folder too, which Windows removes as a folder).
bool RemoveEntry(const std::string& path) {
#ifdef _WIN32
  std::wstring wide = *SystemPath(path);
  // When DeleteFileW fails, as it does for a link to a folder, RemoveDirectoryW is tried next.
  return DeleteFileW(wide.c_str()) || RemoveDirectoryW(wide.c_str());
#else
  return unlink(path.c_str()) == 0;
#endif
}

class MirroredFoldersTest : public ::testing::Test {
 protected:
#ifdef _WIN32
  MirroredFoldersTest() {
    source_ = dir_.MakeFolder("src");
    out_ = dir_.MakeFolder("out");
  }
#else
  // The umask is set to 022 so the expected modes below do not depend on the caller's umask; the
  // destructor puts the old one back.
  MirroredFoldersTest() : saved_umask_(umask(022)) {
    source_ = dir_.MakeFolder("src");
    out_ = dir_.MakeFolder("out");
  }
  ~MirroredFoldersTest() override { umask(saved_umask_); }

  std::uint32_t ModeOf(const std::string& path) {
    struct stat st;
    EXPECT_EQ(lstat(path.c_str(), &st), 0) << path;
    // lstat, so a link is never looked through; the file type bits are masked off, leaving the
    // permission bits.
    return st.st_mode & 07777;
  }

  mode_t saved_umask_;
#endif
  TempDir dir_;
  NativeFileSystem fs_;
  std::string source_, out_;
};

TEST_F(MirroredFoldersTest, CreatesMissingFoldersWithTheSourceFoldersPermissions) {
  dir_.MakeFolder("src/a/b");
  dir_.WriteFile("out/keep/x.txt", "x");
#ifndef _WIN32
  // POSIX only: permission bits (and the umask), which Windows folders lack.
  ASSERT_EQ(chmod((source_ + "/a").c_str(), 0750), 0);
  ASSERT_EQ(chmod((source_ + "/a/b").c_str(), 0555), 0);
  ASSERT_EQ(chmod((out_ + "/keep").c_str(), 0700), 0);
#endif

  MirroredFolders folders(fs_, out_);
  folders.Prepare(source_, "a/b", out_ + "/a/b/f.txt");
  folders.Prepare(source_, "", out_ + "/top.txt");
  // src has no "keep" folder, so 0777 plus 0700 is asked for; "keep" already exists in out, so
  // CreateFolder leaves it, and its 0700 stays as checked below.
  folders.Prepare(source_, "keep", out_ + "/keep/x.txt");  // no source folder: left as it is
  folders.Prepare(source_, "gone/deeper", out_ + "/gone/deeper/y.txt");

#ifndef _WIN32
  // 0750 plus the owner's 0700 is still 0750, while the source's 0555 plus 0700 gives 0755.
  EXPECT_EQ(ModeOf(out_ + "/a"), 0750u);
  EXPECT_EQ(ModeOf(out_ + "/a/b"), 0755u) << "the owner may always put results in";
  EXPECT_EQ(ModeOf(out_ + "/keep"), 0700u);
  EXPECT_EQ(ModeOf(out_ + "/gone/deeper"), 0755u) << "0777 less the umask";
#endif
  EXPECT_EQ(ReadWholeFile(out_ + "/keep/x.txt"), "x");
  // Prepare makes only folders: no top.txt appears, and the empty relative path creates nothing.
  EXPECT_EQ(NamesIn(out_), (std::vector<std::string>{"a", "gone", "keep"}));
  for (const char* made : {"/a/b", "/gone/deeper"}) EXPECT_TRUE(fs_.IsFolder(out_ + made)) << made;
}

// A link or a file where a folder belongs fails for that file and is never
// followed, so nothing appears outside the output folder.
TEST_F(MirroredFoldersTest, RefusesLinksAndFilesOnTheWay) {
  std::string elsewhere = dir_.MakeFolder("elsewhere");
  dir_.MakeFolder("out/real");
  struct Case {
    std::string what;
    std::string component;  // below out
    std::function<void(const std::string&)> make;
    std::string mentions;
  };
  const Case cases[] = {
      {"link to a folder", "a",
       [&](const std::string& at) { ASSERT_TRUE(MakeSymbolicLink(elsewhere, at)); }, "is a link"},
      {"dangling link", "a",
       [&](const std::string& at) { ASSERT_TRUE(MakeSymbolicLink(elsewhere + "/new", at)); },
       "is a link"},
      {"deeper link", "real/a",
       [&](const std::string& at) { ASSERT_TRUE(MakeSymbolicLink(elsewhere, at)); }, "is a link"},
      {"file", "a",
       [&](const std::string& at) { dir_.WriteFile(at.substr(dir_.path().size() + 1), "f"); },
       "is not a folder"},
  };
  bool links = SymbolicLinksWork(dir_.path());
  for (const Case& c : cases) {
    // Without working symbolic links, only the file case runs.
    if (!links && c.mentions == "is a link") continue;
    SCOPED_TRACE(c.what);
    std::string at = out_ + "/" + c.component;
    c.make(at);
    std::string output = at + "/b/c.txt";
    // Each case gets a fresh MirroredFolders, so no folder from an earlier case is held open or
    // known to exist.
    MirroredFolders folders(fs_, out_);
    try {
      folders.Prepare(source_, c.component + "/b", output);
      ADD_FAILURE() << "not refused";
    } catch (const FileError& e) {
      EXPECT_EQ(e.kind(), ErrorKind::kOther);
      EXPECT_EQ(e.stage(), FileStage::kWrite);
      EXPECT_NE(e.description().find("\"" + output + "\""), std::string::npos) << e.description();
      // `at` is the component's full path below out_, the form in which the error names it.
      EXPECT_NE(e.description().find("\"" + at + "\" " + c.mentions), std::string::npos)
          << e.description();
    }
    // Following the dangling link would have made "new" inside elsewhere.
    EXPECT_TRUE(NamesIn(elsewhere).empty());
    // Every case puts its entry at "a" or "real/a"; removing it lets the next case make its own.
    ASSERT_TRUE(RemoveEntry(at));
  }
  // The skip comes after the loop, so the file case still runs and is checked.
  if (!links) GTEST_SKIP() << kNoSymbolicLinks;
}

TEST(FolderOfRelativePath, Forms) {
  EXPECT_EQ(FolderOfRelativePath("a.txt"), "");
  EXPECT_EQ(FolderOfRelativePath("a/b.txt"), "a");
  EXPECT_EQ(FolderOfRelativePath("a/b/c.txt"), "a/b");
}

}  // namespace
}  // namespace tailsweep::cli
