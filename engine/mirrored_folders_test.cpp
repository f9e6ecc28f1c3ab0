/*
 * Tests MirroredFolders on real folders. Created folders take their source folder's permissions,
 * plus the owner's rights, less the umask, and folders that already exist keep their own. A link
 * or a file in the way is refused with error 75 at the write stage, and nothing appears outside
 * the output folder.
 */
#include "engine/mirrored_folders.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/posix_file_system.h"
#include "testsupport/temp_dir.h"

namespace tailsweep {
namespace {

class MirroredFoldersTest : public ::testing::Test {
 protected:
  // umask returns the former mask, which the destructor restores. With 022 fixed, the expected
  // modes do not depend on the caller's umask.
  MirroredFoldersTest() : saved_umask_(umask(022)) {
    source_ = dir_.MakeFolder("src");
    out_ = dir_.MakeFolder("out");
  }
  ~MirroredFoldersTest() override { umask(saved_umask_); }

  std::uint32_t ModeOf(const std::string& path) {
    struct stat st;
    EXPECT_EQ(lstat(path.c_str(), &st), 0) << path;
    // lstat reports a link as itself. The 07777 mask keeps the permission and set-ID bits and
    // drops the file type.
    return st.st_mode & 07777;
  }

  mode_t saved_umask_;
  TempDir dir_;
  PosixFileSystem fs_;
  std::string source_, out_;
};

TEST_F(MirroredFoldersTest, CreatesMissingFoldersWithTheSourceFoldersPermissions) {
  dir_.MakeFolder("src/a/b");
  ASSERT_EQ(chmod((source_ + "/a").c_str(), 0750), 0);
  ASSERT_EQ(chmod((source_ + "/a/b").c_str(), 0555), 0);
  dir_.WriteFile("out/keep/x.txt", "x");
  ASSERT_EQ(chmod((out_ + "/keep").c_str(), 0700), 0);

  MirroredFolders folders(fs_, out_);
  folders.Prepare(source_, "a/b", out_ + "/a/b/f.txt");
  // An empty relative path returns at once and creates nothing.
  folders.Prepare(source_, "", out_ + "/top.txt");
  folders.Prepare(source_, "keep", out_ + "/keep/x.txt");  // no source folder: left as it is
  // "gone" has no source folder, so both "gone" and "gone/deeper" are made from 0777 with 0700
  // added, which the umask turns into 0755.
  folders.Prepare(source_, "gone/deeper", out_ + "/gone/deeper/y.txt");

  EXPECT_EQ(ModeOf(out_ + "/a"), 0750u);
  // The source's 0555 gains 0700 and becomes 0755, which the 022 umask leaves unchanged.
  EXPECT_EQ(ModeOf(out_ + "/a/b"), 0755u) << "the owner may always put results in";
  EXPECT_EQ(ModeOf(out_ + "/keep"), 0700u);
  EXPECT_EQ(ReadWholeFile(out_ + "/keep/x.txt"), "x");
  EXPECT_EQ(ModeOf(out_ + "/gone/deeper"), 0755u) << "0777 less the umask";
  EXPECT_EQ(NamesIn(out_), (std::vector<std::string>{"a", "gone", "keep"}));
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
       [&](const std::string& at) { ASSERT_EQ(symlink(elsewhere.c_str(), at.c_str()), 0); },
       "is a link"},
      {"dangling link", "a",
       [&](const std::string& at) {
         ASSERT_EQ(symlink((elsewhere + "/new").c_str(), at.c_str()), 0);
       },
       "is a link"},
      {"deeper link", "real/a",
       [&](const std::string& at) { ASSERT_EQ(symlink(elsewhere.c_str(), at.c_str()), 0); },
       "is a link"},
      {"file", "a",
       [&](const std::string& at) { dir_.WriteFile(at.substr(dir_.path().size() + 1), "f"); },
       "is not a folder"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string at = out_ + "/" + c.component;
    c.make(at);
    std::string output = at + "/b/c.txt";
    // A fresh instance for each case, so no component is remembered as ready from the case before.
    MirroredFolders folders(fs_, out_);
    try {
      folders.Prepare(source_, c.component + "/b", output);
      ADD_FAILURE() << "not refused";
    } catch (const FileError& e) {
      EXPECT_EQ(e.number(), 75);
      EXPECT_EQ(e.stage(), FileStage::kWrite);
      EXPECT_NE(e.description().find("\"" + output + "\""), std::string::npos) << e.description();
      EXPECT_NE(e.description().find("\"" + at + "\" " + c.mentions), std::string::npos)
          << e.description();
    }
    // Shows the link was not followed: a "b" created through it would appear in elsewhere.
    EXPECT_TRUE(NamesIn(elsewhere).empty());
    // unlink removes the link or file itself, not its target, so the next case finds the component
    // free again.
    ASSERT_EQ(unlink(at.c_str()), 0);
  }
}

TEST(FolderOfRelativePath, Forms) {
  EXPECT_EQ(FolderOfRelativePath("a.txt"), "");
  EXPECT_EQ(FolderOfRelativePath("a/b.txt"), "a");
  EXPECT_EQ(FolderOfRelativePath("a/b/c.txt"), "a/b");
}

}  // namespace
}  // namespace tailsweep
