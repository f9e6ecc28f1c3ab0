#include "scan/folder_tree.h"

#include <gtest/gtest.h>
#ifndef _WIN32
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <cstring>
#include <functional>
#include <iostream>

#include "engine/native_file_system.h"
#include "testsupport/scripted_walk_host.h"
#include "testsupport/temp_dir.h"
#ifndef _WIN32
#include "testsupport/test_privileges.h"
#endif

namespace tailsweep {
namespace {

using Texts = std::vector<std::string>;

#ifndef _WIN32
// POSIX only, up to the #endif below: a tree with symbolic links, FIFOs,
// /proc and /sys, and dot-names hidden by their form.
Texts Walk(const std::string& folder, const std::string& pattern) {
  NativeFileSystem disk;
  ScriptedWalkHost host;
  Texts found;
  ForEachFileInTree(
      host, disk, folder, pattern, [&found](const std::string& path) { found.push_back(path); },
      [](const std::exception_ptr&) {});
  EXPECT_TRUE(host.failed_steps.empty());
  return found;
}

TEST(ForEachFileInTree, FolderByFolderWithFilters) {
  TempDir dir;
  std::string t = dir.MakeFolder("T");
  dir.WriteFile("T/a.txt", "");
  dir.WriteFile("T/b.doc", "");
  dir.WriteFile("T/~lock.txt", "");    // "~" names: left out
  dir.WriteFile("T/.dot.txt", "");     // writable dot-file, 34: left out
  dir.WriteFile("T/bad\xFF.txt", "");  // not representable: left out
  dir.WriteFile("T/ctl\x01.txt", "");  // representable: kept, as for any file
  ASSERT_EQ(symlink("a.txt", (dir / "T/.link.txt").c_str()), 0);  // 1058: kept
  dir.WriteFile("T/.hid/h.txt", "");                              // a dot folder is walked
  dir.WriteFile("T/A/A1/deep.txt", "");
  dir.WriteFile("T/A/~x.txt", "");
  ASSERT_EQ(mkfifo((dir / "T/pipe.txt").c_str(), 0644), 0);  // opening it would block
  ASSERT_EQ(symlink("/proc/self", (dir / "T/proc").c_str()), 0);
  ASSERT_EQ(symlink("/sys/kernel", (dir / "T/A/sys").c_str()), 0);
  ASSERT_EQ(symlink("..", (dir / "T/A/up").c_str()), 0);  // a loop back to T

  Texts txt = Walk(t, "*.txt");
  Texts expected = {t + "/.link.txt", t + "/a.txt", t + "/ctl\x01.txt"};
  // Level one holds .hid and A in name order; A has no matching file.
  expected.push_back(t + "/.hid/h.txt");
  expected.push_back(t + "/A/A1/deep.txt");
  EXPECT_EQ(txt, expected);

  Texts all = Walk(t, "*.*");
  EXPECT_EQ(all.size(), 6u);
  EXPECT_EQ(std::count(all.begin(), all.end(), t + "/b.doc"), 1);
}
#endif

#ifndef _WIN32
// POSIX only: FIFOs and sockets.
TEST(ForEachFileInTree, PipesAndSocketsAreNeverFiles) {
  TempDir dir;
  std::string t = dir.MakeFolder("T");
  dir.WriteFile("T/real", "");
  ASSERT_EQ(mkfifo((dir / "T/pipe").c_str(), 0644), 0);
  ASSERT_EQ(symlink("pipe", (dir / "T/to-pipe").c_str()), 0);
  int sock = socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strcpy(address.sun_path, (dir / "T/socket").c_str());
  ASSERT_EQ(bind(sock, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
  close(sock);
  EXPECT_EQ(Walk(t, "*"), Texts{t + "/real"});
}
#endif

#ifndef _WIN32
// POSIX only: "/" as the root and the Linux path forms.
TEST(ForEachFileInTree, SingleSeparatorsFromTheRoot) {
  struct Case {
    std::string folder, name, path;
  };
  // The walk starts the root as "//" and its sub-folders as "//usr".
  const Case cases[] = {
      {"/", "a.txt", "/a.txt"},          {"//", "a.txt", "/a.txt"},
      {"//usr", "a.txt", "/usr/a.txt"},  {"//usr/lib", "x", "/usr/lib/x"},
      {"/data", "a.txt", "/data/a.txt"},
  };
  for (const auto& c : cases) EXPECT_EQ(FilePathInFolder(c.folder, c.name), c.path);

  // A folder given with a final "/" walks the same way as the root does.
  TempDir dir;
  dir.WriteFile("T/a.txt", "");
  dir.WriteFile("T/S/b.txt", "");
  EXPECT_EQ(Walk(dir / "T/", "*.txt"), (Texts{dir / "T/a.txt", dir / "T/S/b.txt"}));
}
#endif

#ifndef _WIN32
// POSIX only: permission bits and an unprivileged user.
TEST(ForEachFileInTree, UnreadableFolderIsDroppedAndTheWalkGoesOn) {
  TempDir dir;
  std::string t = dir.MakeFolder("T");
  for (const char* file : {"T/a.txt", "T/L/secret.txt", "T/L/S/deeper.txt", "T/M/m.txt"})
    dir.WriteFile(file, "");
  dir.MakeFolder("T/N");
  for (const std::string& folder : {dir.path(), t, dir / "T/L/S", dir / "T/M", dir / "T/N"})
    ASSERT_EQ(chmod(folder.c_str(), 0755), 0);
  ASSERT_EQ(chmod((dir / "T/L").c_str(), 0), 0);     // neither listed nor entered
  ASSERT_EQ(chmod((dir / "T/N").c_str(), 0444), 0);  // listed, but not entered

  int code = testing_support::RunUnprivileged([&] {
    Texts got = Walk(t, "*.txt");
    Texts want = {t + "/a.txt", t + "/M/m.txt"};
    if (got != want) {
      for (const auto& p : got) std::cerr << "got " << p << "\n";
      return 1;
    }
    return ::testing::Test::HasFailure() ? 2 : 0;
  });
  EXPECT_EQ(code, 0) << "250 means the child could not drop root";
}
#endif

#ifndef _WIN32
// POSIX only: permission bits, as an unprivileged user. Only a writable
// dot-file is left out; a read-only one is walked. Root may write every file,
// so only a user the permission bits bind sees the rule.
TEST(ForEachFileInTree, ReadOnlyDotFilesAreWalked) {
  TempDir dir;
  std::string t = dir.MakeFolder("T");
  std::string read_only = dir.WriteFile("T/.read-only.txt", "");
  std::string writable = dir.WriteFile("T/.writable.txt", "");
  dir.WriteFile("T/plain.txt", "");
  for (const std::string& folder : {dir.path(), t}) ASSERT_EQ(chmod(folder.c_str(), 0755), 0);
  ASSERT_EQ(chmod(read_only.c_str(), 0444), 0);
  ASSERT_EQ(chmod(writable.c_str(), 0666), 0);

  int code = testing_support::RunUnprivileged([&] {
    Texts got = Walk(t, "*.txt");
    std::sort(got.begin(), got.end());
    if (got != Texts{read_only, t + "/plain.txt"}) {
      for (const auto& p : got) std::cerr << "got " << p << "\n";
      return 1;
    }
    return 0;
  });
  EXPECT_EQ(code, 0) << "250 means the child could not drop root";
}
#endif

// A host asked to stop once `stop_after_yields` yields have passed, or when
// a test sets `stop` itself.
struct StoppingHost : ScriptedWalkHost {
  int stop_after_yields = -1;
  bool stop = false;
  bool StopRequested() override {
    return stop || (stop_after_yields >= 0 && yields >= stop_after_yields);
  }
};

TEST(ForEachFileInTree, AStopEndsTheWalkWithWhatWasFound) {
  TempDir dir;
  dir.WriteFile("T/a.txt", "");
  dir.WriteFile("T/A/b.txt", "");
  dir.WriteFile("T/A/B/c.txt", "");
  dir.WriteFile("T/C/d.txt", "");
  NativeFileSystem disk;
  auto walk = [&](StoppingHost& host, const std::function<void(const std::string&)>& on_found) {
    Texts found;
    ForEachFileInTree(
        host, disk, dir / "T", "*.txt",
        [&](const std::string& path) {
          found.push_back(path);
          on_found(path);
        },
        host.RecordChanges());
    EXPECT_TRUE(host.failed_steps.empty());
    EXPECT_TRUE(host.changes.empty());
    return found;
  };
  StoppingHost whole;
  EXPECT_EQ(walk(whole, [](const std::string&) {}).size(), 4u);

  // Asked while the files of the first folder are handed over: no other folder is listed.
  StoppingHost in_files;
  Texts found = walk(in_files, [&](const std::string&) { in_files.stop = true; });
  EXPECT_EQ(found, Texts{FilePathInFolder(dir / "T", "a.txt")});

  // Asked while the folders are collected: no deeper folder is listed, no file handed over.
  StoppingHost in_folders;
  in_folders.stop_after_yields = 1;
  EXPECT_EQ(walk(in_folders, [](const std::string&) {}), Texts{});
  EXPECT_LT(in_folders.yields, whole.yields);
}

// What leave_out answers true for is left out, and a folder so left out is
// never entered: nothing below it is asked about.
TEST(ForEachFileInTree, LeaveOutPrunesFoldersAndFiles) {
  TempDir dir;
  std::string t = dir.MakeFolder("T");
  dir.WriteFile("T/a.txt", "");
  dir.WriteFile("T/a.log", "");
  dir.WriteFile("T/out/x.txt", "");
  dir.WriteFile("T/out/deeper/y.txt", "");
  dir.WriteFile("T/src/out.txt", "");
  NativeFileSystem disk;
  ScriptedWalkHost host;
  WalkOptions options;
  Texts asked;
  options.leave_out = [&](const std::string& path, bool is_folder) {
    asked.push_back(path);
    const std::string name = path.substr(path.find_last_of("/\\") + 1);
    return (is_folder && name == "out") || name.ends_with(".log");
  };
  Texts found;
  ForEachFileInTree(
      host, disk, t, "*.*", [&found](const std::string& path) { found.push_back(path); },
      [](const std::exception_ptr&) {}, options);
  EXPECT_EQ(found, (Texts{FilePathInFolder(t, "a.txt"),
                          FilePathInFolder(t, NativeSeparators("src/out.txt"))}));
  for (const std::string& path : asked) EXPECT_EQ(path.find("out/"), std::string::npos) << path;
}

}  // namespace
}  // namespace tailsweep
