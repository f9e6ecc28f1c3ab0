// ReachOutputFolder: each step of the output folder's path is taken from a
// folder held open that nobody but the user and root can change, links only
// when the user or root placed them there, and a folder or link that appears
// meanwhile decides as if it had been there all along.
#include "engine/output_folder.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "testsupport/faulty_file_system.h"
#include "testsupport/memory_file_system.h"

#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "engine/posix/posix_file_system.h"
#include "testsupport/long_paths.h"
#include "testsupport/temp_dir.h"
#include "testsupport/test_privileges.h"
#endif

namespace tailsweep {
namespace {

constexpr std::uint32_t kUser = 1000;
constexpr std::uint32_t kOther = 1001;

// The failure's description, or "" when the folder was reached.
std::string RefusalOf(const std::function<void()>& reach) {
  try {
    reach();
  } catch (const FileError& e) {
    EXPECT_EQ(e.stage(), FileStage::kWrite);
    return e.description();
  }
  return "";
}

std::string Refusal(const std::string& step, const std::string& why) {
  return "Cannot use \"" + step + "\" as the output folder: " + why;
}

// The user's home, an open folder, a group's folder, another user's folder
// and a sticky one such as /tmp, with another user's folder in it.
class ReachOutputFolderInMemory : public ::testing::Test {
 protected:
  ReachOutputFolderInMemory() {
    fs_.AddFolder("/home");
    fs_.AddFolder("/srv");
    fs_.AddFolder("/tmp");
    fs_.NodeAt("/tmp").permissions = 01777;
    fs_.AddFolder("/srv/open");
    fs_.NodeAt("/srv/open").permissions = 0777;
    fs_.AddFolder("/srv/team");
    fs_.NodeAt("/srv/team").permissions = 0775;
    fs_.AddFolder("/srv/hers");
    fs_.AddFolder("/tmp/hers");
    for (const char* path : {"/srv/hers", "/tmp/hers"}) fs_.NodeAt(path).owner = kOther;
    fs_.runner = kUser;
    fs_.AddFolder("/home/me");
    fs_.AddFile("/home/me/notes.txt", "x");
  }

  MemoryFileSystem fs_;
};

TEST_F(ReachOutputFolderInMemory, StepsOnlyFromFoldersNobodyElseCanChange) {
  const std::string open_folder = "another user can change the folder \"/srv/open\" that holds it.";
  struct Case {
    std::string path;
    MissingFolders missing;
    std::string refusal;  // empty: reached
  };
  const Case cases[] = {
      {"/home/me/out/deeper", MissingFolders::kMake, ""},
      {"/tmp/mine", MissingFolders::kMake, ""},
      {"/home/me/none", MissingFolders::kRefuse, Refusal("/home/me/none", "it does not exist.")},
      {"/srv/open/out", MissingFolders::kMake, Refusal("/srv/open/out", open_folder)},
      {"/srv/open/out", MissingFolders::kRefuse, Refusal("/srv/open/out", open_folder)},
      {"/srv/team/out", MissingFolders::kMake,
       Refusal("/srv/team/out", "another user can change the folder \"/srv/team\" that holds it.")},
      {"/srv/hers/out", MissingFolders::kMake,
       Refusal("/srv/hers/out", "another user can change the folder \"/srv/hers\" that holds it.")},
      {"/tmp/hers", MissingFolders::kRefuse,
       Refusal("/tmp/hers",
               "it belongs to another user, in \"/tmp\", where anyone may make folders.")},
      {"/home/me/notes.txt/out", MissingFolders::kMake,
       Refusal("/home/me/notes.txt", "it is not a folder.")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    std::string refusal =
        RefusalOf([&] { EXPECT_EQ(ReachOutputFolder(fs_, c.path, c.missing)->path(), c.path); });
    EXPECT_EQ(refusal, c.refusal);
    EXPECT_EQ(fs_.Exists(c.path), c.refusal.empty() || c.path == "/tmp/hers");
  }
  EXPECT_EQ(fs_.NodeAt("/home/me/out").owner, kUser);
}

// Between the look at a missing folder and its making, another user puts a
// file or a folder of hers there (in /tmp, where she may): the walk fails
// on what is there now, and goes nowhere through it.
TEST(ReachOutputFolder, WhatAppearsBeforeTheFolderIsMadeDecides) {
  struct Case {
    const char* name;
    bool folder;
    std::string refusal;
  };
  const Case cases[] = {
      {"a file", false, Refusal("/tmp/new", "it is not a folder.")},
      {"her folder", true,
       Refusal("/tmp/new",
               "it belongs to another user, in \"/tmp\", where anyone may make folders.")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MemoryFileSystem fs;
    fs.AddFolder("/tmp");
    fs.NodeAt("/tmp").permissions = 01777;
    fs.runner = kUser;
    FaultyFileSystem faulty(fs);
    faulty.before_create_folder = [&](const std::string& path) {
      if (c.folder)
        fs.AddFolder(path);
      else
        fs.AddFile(path, "hers");
      fs.NodeAt(path).owner = kOther;
    };
    EXPECT_EQ(RefusalOf([&] { ReachOutputFolder(faulty, "/tmp/new/out", MissingFolders::kMake); }),
              c.refusal);
    EXPECT_FALSE(fs.Exists("/tmp/new/out"));
    EXPECT_EQ(fs.NodeAt("/tmp/new").owner, kOther);
  }
}

#ifndef _WIN32
using testing_support::CanActAsOtherUsers;
using testing_support::kNeedsRootReason;

constexpr uid_t kStranger = 65533;

// Every step is taken from the folder before it, so an output folder's path
// may be as long as it likes: at the system's limit of a path, and beyond.
TEST(ReachOutputFolder, MakesAndReachesPathsOfAnyLength) {
  TempDir dir;
  PosixFileSystem disk;
  for (std::size_t length : {std::size_t{4095}, std::size_t{6000}}) {
    SCOPED_TRACE(length);
    std::string base = dir.MakeFolder("deep");
    std::string out = MakeFolderChain(base, length - 4) + "/out";
    ASSERT_EQ(out.size(), length);
    auto folder = ReachOutputFolder(disk, out, MissingFolders::kMake);
    auto result = folder->CreateResultFile("a.txt", nullptr);
    result->Write("kept");
    disk.NameResultFile(*result, FileSystem::NameMode::kNew);
    result->Close();
    EXPECT_EQ(ReadFileAtLongPath(out + "/a.txt"), "kept");
    RemoveTree(base);
  }
}

// Root's run on the disk: links on the way, by whom and where, and a link
// that appears just before the folder would be made.
class ReachOutputFolderOnDisk : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!CanActAsOtherUsers()) GTEST_SKIP() << kNeedsRootReason;
    safe_ = dir_.MakeFolder("safe");
    victim_ = dir_.MakeFolder("victim");
    hers_ = dir_.MakeFolder("hers");
    ASSERT_EQ(chown(hers_.c_str(), kStranger, kStranger), 0);
  }

  // A link at `link` to `target`, owned by `owner`.
  void Link(const std::string& link, const std::string& target, uid_t owner) {
    std::filesystem::remove(link);
    ASSERT_EQ(symlink(target.c_str(), link.c_str()), 0);
    ASSERT_EQ(lchown(link.c_str(), owner, owner), 0);
  }

  TempDir dir_;
  PosixFileSystem disk_;
  std::string safe_, victim_, hers_;
};

TEST_F(ReachOutputFolderOnDisk, FollowsOnlyLinksNobodyElseCouldHavePlaced) {
  // Root's link in her folder, which she may replace at any moment.
  Link(hers_ + "/to-victim", victim_, 0);
  struct Case {
    const char* name;
    std::string target;
    uid_t owner;
    std::string made;     // where the output folder is made when reached
    std::string refusal;  // empty: reached
  };
  const std::string via = dir_ / "via";
  const Case cases[] = {
      {"root's own link", safe_, 0, safe_ + "/out", ""},
      {"root's link, relative", "safe/../safe", 0, safe_ + "/out", ""},
      {"another user's link", victim_, kStranger, "",
       Refusal(via, "it is a link that another user placed.")},
      {"root's link through another user's folder", hers_ + "/to-victim", 0, "",
       Refusal(hers_ + "/to-victim",
               "another user can change the folder \"" + hers_ + "\" that holds it.")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Link(via, c.target, c.owner);
    std::string refusal = RefusalOf([&] {
      auto folder = ReachOutputFolder(disk_, via + "/out", MissingFolders::kMake);
      EXPECT_EQ(folder->PathOf("a.txt"), via + "/out/a.txt");
    });
    EXPECT_EQ(refusal, c.refusal);
    EXPECT_EQ(std::filesystem::exists(safe_ + "/out"), !c.made.empty());
    EXPECT_TRUE(NamesIn(victim_).empty());
    std::filesystem::remove(safe_ + "/out");
  }
}

// The folder `--to` names appears as another user's link between the look
// and the making: nothing is made through it.
TEST_F(ReachOutputFolderOnDisk, ALinkThatAppearsBeforeTheFolderIsMadeIsRefused) {
  FaultyFileSystem faulty(disk_);
  faulty.before_create_folder = [&](const std::string& path) {
    if (path == safe_ + "/new") Link(path, victim_, kStranger);
  };
  EXPECT_EQ(
      RefusalOf([&] { ReachOutputFolder(faulty, safe_ + "/new/deeper", MissingFolders::kMake); }),
      Refusal(safe_ + "/new", "it is a link that another user placed."));
  EXPECT_TRUE(NamesIn(victim_).empty());
}
#endif

}  // namespace
}  // namespace tailsweep
