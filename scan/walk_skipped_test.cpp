// The walk's observer: what is left out for a reason other than the rules is
// told once, with why; what the rules leave out is not; names taken as bytes.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <utility>

#include "engine/port/folder_entries.h"
#include "engine/posix/posix_file_system.h"
#include "scan/folder_tree.h"
#include "testsupport/faulty_file_system.h"
#include "testsupport/long_paths.h"
#include "testsupport/scripted_walk_host.h"
#include "testsupport/temp_dir.h"
#include "testsupport/test_privileges.h"
#include "testsupport/walk_changes.h"

namespace tailsweep {
namespace {

using Texts = std::vector<std::string>;
using Told = std::vector<std::pair<std::string, std::string>>;  // path, reason

struct WalkResult {
  Texts files;  // sorted
  Told told;
  std::vector<std::string> messages;  // failed steps and changes told without the observer
};

WalkResult WalkTelling(ScriptedWalkHost& host, FileSystem& disk, const std::string& folder,
                       bool names_as_bytes) {
  WalkResult result;
  WalkOptions options;
  options.names_as_bytes = names_as_bytes;
  options.skipped = [&](const std::string& path, const std::string& reason) {
    result.told.emplace_back(path, reason);
  };
  ForEachFileInTree(
      host, disk, folder, "*.*", [&](const std::string& path) { result.files.push_back(path); },
      host.RecordChanges(), options);
  std::sort(result.files.begin(), result.files.end());
  for (const FailedStep& step : host.failed_steps) result.messages.push_back(step.description);
  result.messages.insert(result.messages.end(), host.changes.begin(), host.changes.end());
  return result;
}

WalkResult WalkTelling(const std::string& folder, bool names_as_bytes) {
  ScriptedWalkHost host;
  PosixFileSystem disk;
  return WalkTelling(host, disk, folder, names_as_bytes);
}

Texts Sorted(Texts texts) {
  std::sort(texts.begin(), texts.end());
  return texts;
}

// What the rules leave out stays untold; names that are not text are
// files and folders like any other when taken as bytes, and told otherwise.
TEST(WalkObserver, RulesAreSilentAndNamesAreBytesOnRequest) {
  TempDir dir;
  std::string t = dir.MakeFolder("T");
  dir.WriteFile("T/a.txt", "");
  dir.WriteFile("T/~lock.txt", "");  // "~" names
  dir.WriteFile("T/.dot", "");       // writable dot-file, 34
  ASSERT_EQ(mkfifo((dir / "T/pipe").c_str(), 0644), 0);
  ASSERT_EQ(symlink("..", (dir / "T/up").c_str()), 0);             // a link back into the tree
  ASSERT_EQ(symlink("nowhere", (dir / "T/dangling").c_str()), 0);  // leads nowhere
  ASSERT_EQ(symlink("/proc/self", (dir / "T/proc").c_str()), 0);   // pseudo file system
  dir.WriteFile("T/bad\xFF.txt", "");
  dir.WriteFile("T/d\xFE/in.txt", "");
  dir.WriteFile("T/what?/in.txt", "");
  dir.WriteFile("T/ctl\x01/in.txt", "");

  struct Case {
    bool names_as_bytes;
    Texts files;
    Texts told;  // paths, relative to T
  };
  const Case cases[] = {
      {true, {"a.txt", "bad\xFF.txt", "ctl\x01/in.txt", "d\xFE/in.txt", "what?/in.txt"}, {}},
      {false, {"a.txt"}, {"bad\xFF.txt", "ctl\x01", "d\xFE", "what?"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.names_as_bytes ? "names as bytes" : "names as text");
    WalkResult r = WalkTelling(t, c.names_as_bytes);
    Texts files, told;
    for (const std::string& f : c.files) files.push_back(t + "/" + f);
    for (const std::string& f : c.told) told.push_back(t + "/" + f);
    EXPECT_EQ(r.files, Sorted(files));
    Texts told_paths;
    for (const auto& [path, reason] : r.told) told_paths.push_back(path);
    EXPECT_EQ(Sorted(told_paths), Sorted(told));
    EXPECT_TRUE(r.messages.empty());
  }
}

// A folder, or a file, whose path is longer than the limit cannot be walked:
// it is told, the rest is appended; without an observer it is left out
// silently. A file whose path is exactly the limit is walked.
TEST(WalkObserver, PathsPastTheLimitAreTold) {
  PosixFileSystem disk;
  enum class Told { kNothing, kFolder, kFile };
  struct Case {
    const char* what;
    std::size_t folder_length;  // of the chain's deepest folder
    std::size_t file_length;    // of the path of the file in it
    Told told;
  };
  const Case cases[] = {
      {"a folder past the limit", 4300, 4309, Told::kFolder},
      {"a file past the limit", 4050, 4155, Told::kFile},
      {"a file one byte past the limit", 4000, kMaxPathLength + 1, Told::kFile},
      {"a file at the limit", 4000, kMaxPathLength, Told::kNothing},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    std::string t = dir.MakeFolder("T");
    dir.WriteFile("T/a.txt", "");
    std::string deepest = MakeFolderChain(t, c.folder_length);
    std::string file =
        deepest + "/" + std::string(c.file_length - deepest.size() - 5, 'f') + ".txt";
    ASSERT_EQ(file.size(), c.file_length);
    WriteFileAtLongPath(file, "x\n");
    Texts walked = {t + "/a.txt"};
    if (c.told == Told::kNothing) walked.push_back(file);

    WalkResult r = WalkTelling(t, true);
    EXPECT_EQ(r.files, Sorted(walked));
    ASSERT_EQ(r.told.size(), c.told == Told::kNothing ? 0u : 1u);
    if (c.told != Told::kNothing) {
      const auto& [path, reason] = r.told[0];
      EXPECT_EQ(reason, kPathTooLongReason);
      if (c.told == Told::kFolder) {
        EXPECT_GT(path.size() + 1, kMaxPathLength) << "the first folder past the limit";
        EXPECT_LE(path.size(), kMaxPathLength + 201);
        EXPECT_EQ(file.compare(0, path.size() + 1, path + "/"), 0) << "a folder above the file";
      } else {
        EXPECT_EQ(path, file);
      }
    }
    EXPECT_TRUE(r.messages.empty());

    ScriptedWalkHost window;
    Texts listed;
    ForEachFileInTree(
        window, disk, t, "*.*", [&](const std::string& path) { listed.push_back(path); },
        window.RecordChanges());
    EXPECT_EQ(Sorted(listed), Sorted(walked));
    EXPECT_TRUE(window.changes.empty());
    EXPECT_TRUE(window.failed_steps.empty());
  }
}

// Run as a user the permission bits apply to: a folder that cannot be read is
// told, and so is each file of one that can be read but not entered.
TEST(WalkObserver, UnreadableFoldersAreToldAsAnUnprivilegedUser) {
  TempDir dir;
  std::string t = dir.MakeFolder("T");
  for (const char* file : {"T/a.txt", "T/L/secret.txt", "T/N/n.txt"}) dir.WriteFile(file, "");
  for (const std::string& folder : {dir.path(), t}) ASSERT_EQ(chmod(folder.c_str(), 0755), 0);
  ASSERT_EQ(chmod((dir / "T/L").c_str(), 0), 0);
  ASSERT_EQ(chmod((dir / "T/N").c_str(), 0444), 0);

  int code = testing_support::RunUnprivileged([&] {
    WalkResult r = WalkTelling(t, true);
    Told want = {{t + "/L", "the folder cannot be read: Permission denied"},
                 {t + "/N/n.txt", "the file cannot be reached: Permission denied"}};
    std::sort(r.told.begin(), r.told.end());
    if (r.files != Texts{t + "/a.txt"}) return 1;
    if (r.told != want) {
      for (const auto& [path, reason] : r.told) std::cerr << path << ": " << reason << "\n";
      return 2;
    }
    return r.messages.empty() ? 0 : 3;
  });
  EXPECT_EQ(code, 0) << "250 means the child could not drop root";
}

// What vanishes under the walk is told once, with why, instead of a message.
TEST(WalkObserver, WhatVanishesIsToldOnceWithWhy) {
  PosixFileSystem real;
  struct Case {
    std::string vanishing_folder;  // removed after it was collected, before its files are listed
    std::string vanishing_file;    // removed right before its attribute word is read
    std::string told, reason;
  };
  const Case cases[] = {
      {"T/B", "", "T/B", "the folder cannot be read: No such file or directory"},
      {"", ".gone", "T/A/.gone", "the file cannot be read: No such file or directory"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.told);
    TempDir dir;
    std::string t = dir.MakeFolder("T");
    for (const char* file : {"T/t.txt", "T/B/b.txt", "T/A/a.txt", "T/A/.gone"})
      dir.WriteFile(file, "");

    ScriptedWalkHost host;
    FaultyFileSystem disk(real);
    if (!c.vanishing_folder.empty())
      disk.before_open_folder = RemoveFolderBeforeItsFilesAreListed(dir / c.vanishing_folder);
    if (!c.vanishing_file.empty()) disk.before_file_attributes = RemoveFileNamed(c.vanishing_file);
    WalkResult r = WalkTelling(host, disk, t, true);

    EXPECT_EQ(r.told, (Told{{dir / c.told, c.reason}}));
    EXPECT_TRUE(r.messages.empty());
    EXPECT_NE(std::find(r.files.begin(), r.files.end(), dir / "T/A/a.txt"), r.files.end());
  }
}

}  // namespace
}  // namespace tailsweep
