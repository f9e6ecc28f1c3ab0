// The folder half of the file-system contract (testsupport/file_system_contract.h).
#include <gtest/gtest.h>
#ifndef _WIN32
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <cstring>

#include "engine/port/file_system.h"
#include "engine/port/platform_error.h"
#include "testsupport/file_system_contract.h"
#include "testsupport/links.h"
#ifndef _WIN32
#include "testsupport/long_paths.h"
#include "testsupport/test_privileges.h"
#endif

namespace tailsweep {
namespace {

using testing_support::kNoSymbolicLinks;
using testing_support::MakeSymbolicLink;
using testing_support::RunningUnderWine;
using testing_support::SymbolicLinksWork;

// A name that begins with "." is hidden on Linux; on Windows only the hidden
// attribute tells, and a new file or folder has none.
#ifdef _WIN32
constexpr int kDotFileWord = 32;
// On Windows the word carries only the kind bit: 16 for a folder, and 32 for a file.
constexpr int kDotFolderWord = 16;
// wine marks names that begin with "." hidden, as Linux shows them; Windows
// does not.
constexpr char kWineHidesDotFiles[] = "wine marks dot-files hidden";
#else
// On Linux the leading dot adds the hidden bit: 32 + 2 = 34 for a file.
constexpr int kDotFileWord = 34;
// For a folder, 16 + 2 = 18; the folder is hidden but still walked.
constexpr int kDotFolderWord = 18;
constexpr char kWineHidesDotFiles[] = "";
#endif

// Parameterised over each FileSystem implementation by the instantiation at the end. Each test
// uses dir_ as its scratch folder and fs_ as the layer under test.
class FolderContract : public FileSystemContractTest {};

TEST_P(FolderContract, AttributesOfRealPaths) {
  dir_.MakeFolder("sub");
  dir_.WriteFile("a.txt", "x");
  struct Case {
    std::string path;
    int word;
  };
  // A final "/" on a folder changes nothing, and a plain file gets only archive.
  std::vector<Case> cases = {{dir_ / "sub", 16}, {dir_ / "sub/", 16}, {dir_ / "a.txt", 32}};
#ifndef _WIN32
  // POSIX only: /sys and /proc, and "/" as the root (on Windows a drive root
  // carries the attributes its file system gives it: engine/windows_folder_test.cpp).
  ASSERT_EQ(symlink("/sys/kernel", (dir_ / "to-sys").c_str()), 0);
  // A folder of a kernel pseudo file system is hidden and system besides being a directory: 16 + 4
  // + 2 = 22. A link to one adds 1024 to make 1046, and /proc/self is such a link.
  cases.insert(cases.end(), {{dir_ / "to-sys", 1046},
                             {"/sys/kernel", 22},
                             {"/proc/self", 1046},
                             {"/proc/sys", 22},
                             {"/", 16}});
#endif
  for (const auto& c : cases) EXPECT_EQ(fs_->AttributesOfPath(c.path), c.word) << c.path;

  struct Failure {
    std::string path;
    ErrorKind kind;
  };
  // A missing last name is not found. A missing name written as a folder, and the empty path, are
  // path not found instead.
  const Failure failures[] = {{dir_ / "missing", ErrorKind::kNotFound},
                              {dir_ / "missing/", ErrorKind::kPathNotFound},
                              {"", ErrorKind::kPathNotFound}};
  for (const auto& f : failures) {
    try {
      fs_->AttributesOfPath(f.path);
      ADD_FAILURE() << f.path;
    } catch (const PlatformError& e) {
      EXPECT_EQ(e.kind(), f.kind) << f.path;
      // The description must quote the path; the empty path must still appear as two quotes.
      EXPECT_NE(e.description().find("\"" + f.path + "\""), std::string::npos);
    }
  }
}

TEST_P(FolderContract, AttributesOfDotNames) {
  if (RunningUnderWine()) GTEST_SKIP() << kWineHidesDotFiles;
  dir_.MakeFolder(".hidden");
  dir_.WriteFile(".dot", "x");
  EXPECT_EQ(fs_->AttributesOfPath(dir_ / ".hidden"), kDotFolderWord);
  EXPECT_EQ(fs_->AttributesOfPath(dir_ / ".dot"), kDotFileWord);
}

TEST_P(FolderContract, AttributesOfLinksTellTheirTargetsKind) {
  if (!SymbolicLinksWork(dir_.path())) GTEST_SKIP() << kNoSymbolicLinks;
  dir_.MakeFolder("sub");
  dir_.WriteFile("a.txt", "x");
  ASSERT_TRUE(MakeSymbolicLink(dir_ / "sub", dir_ / "to-sub"));
  ASSERT_TRUE(MakeSymbolicLink(dir_ / "a.txt", dir_ / "to-a"));
  // A link keeps its target's kind bit and adds 1024: 16 + 1024 for a folder, 32 + 1024 for a
  // file.
  EXPECT_EQ(fs_->AttributesOfPath(dir_ / "to-sub"), 1040);
  EXPECT_EQ(fs_->AttributesOfPath(dir_ / "to-a"), 1056);
}

TEST_P(FolderContract, FolderAndExistenceTests) {
  std::string file = dir_.WriteFile("a.txt", "x");
  std::string folder = dir_.MakeFolder("sub");
  struct Case {
    std::string path;
    bool is_folder;
    bool exists;
  };
  // A file followed by "/" exists for neither call. A wildcard name is refused by PathExists
  // before any Stat.
  const Case cases[] = {
      {folder, true, true},       {folder + "/", true, true},
      {file, false, true},        {dir_ / "missing", false, false},
      {"", false, false},         {dir_ / "*.txt", false, false},
      {file + "/", false, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(fs_->IsFolder(c.path), c.is_folder) << c.path;
    EXPECT_EQ(fs_->PathExists(c.path), c.exists) << c.path;
  }
}

#ifndef _WIN32
// Makes a FIFO and a listening socket in `dir`.
void MakePipeAndSocket(const TempDir& dir) {
  // The pipe gets no reader or writer, so any open of it for reading would block the test.
  ASSERT_EQ(mkfifo((dir / "pipe").c_str(), 0644), 0);
  int sock = socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(sock, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::string where = dir / "socket";
  // strcpy below needs room for the path and its terminating zero in the fixed sun_path array.
  ASSERT_LT(where.size(), sizeof(address.sun_path));
  std::strcpy(address.sun_path, where.c_str());
  // bind leaves a socket file in the folder; closing the descriptor does not remove that file.
  ASSERT_EQ(bind(sock, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
  close(sock);
}
#endif

TEST_P(FolderContract, ListsAndProbesWithoutOpeningSpecialFiles) {
  dir_.WriteFile("file.txt", "x");
  dir_.WriteFile(".dot", "x");
  dir_.MakeFolder("sub");
  dir_.MakeFolder(".hid");
  // Entries comes in the file system's order, so both lists are sorted before they are compared.
  std::vector<std::string> expected = {".dot", ".hid", "file.txt", "sub"};
  bool links = SymbolicLinksWork(dir_.path());
  if (links) {
    ASSERT_TRUE(MakeSymbolicLink("file.txt", dir_ / "to-file"));
    ASSERT_TRUE(MakeSymbolicLink("sub", dir_ / "to-sub"));
    // "broken" leads to a name that does not exist, and "loop" leads to itself, so neither
    // resolves.
    ASSERT_TRUE(MakeSymbolicLink("nowhere", dir_ / "broken"));
    ASSERT_TRUE(MakeSymbolicLink("loop", dir_ / "loop"));
    expected.insert(expected.end(), {"to-file", "to-sub", "broken", "loop"});
  }
#ifndef _WIN32
  // POSIX only: FIFOs, sockets and /sys.
  MakePipeAndSocket(dir_);
  ASSERT_EQ(symlink("pipe", (dir_ / "to-pipe").c_str()), 0);
  ASSERT_EQ(symlink("/sys/kernel", (dir_ / "to-sys").c_str()), 0);
  expected.insert(expected.end(), {"pipe", "socket", "to-pipe", "to-sys"});
#endif
  std::sort(expected.begin(), expected.end());

  std::unique_ptr<Folder> folder = fs_->OpenFolder(dir_.path());
  EXPECT_EQ(folder->path(), dir_.path());
  std::vector<std::string> names;
  for (const auto& e : folder->Entries()) names.push_back(e.name);
  std::sort(names.begin(), names.end());
  // "." and ".." must not appear in the listing.
  EXPECT_EQ(names, expected);

  struct Case {
    std::string name;
    bool can_open;
    int attributes;  // of a file, or of a folder
    bool folder;
  };
  // A FIFO without a writer would block an open for reading: finishing proves none happened.
  const Case cases[] = {
      {"file.txt", true, 32, false},       {"sub", false, 16, true},
      {"to-file", true, 1056, false},      {"to-sub", false, 1040, true},
      {"broken", false, 0, false},         {"loop", false, 0, false},
      {"pipe", false, 0, false},           {"socket", false, 0, false},
      {"to-pipe", false, 0, false},        {"to-sys", false, 1046, true},
      {".dot", true, kDotFileWord, false}, {".hid", false, kDotFolderWord, true},
  };
  // Finds the entry by name in a fresh listing and runs both probes on it. FileAttributes is asked
  // only when CanOpenFile accepts the entry, and SubFolder's word only for entries that lead to
  // folders.
  auto check = [&](const Case& c) {
    SCOPED_TRACE(c.name);
    for (const auto& entry : folder->Entries()) {
      if (c.name != entry.name) continue;
      EXPECT_EQ(folder->CanOpenFile(entry), c.can_open);
      if (c.can_open) {
        EXPECT_EQ(folder->FileAttributes(entry), c.attributes);
      }
      std::optional<FolderFacts> sub = folder->SubFolder(entry);
      EXPECT_EQ(sub.has_value(), c.folder);
      if (sub) {
        EXPECT_EQ(sub->attributes, c.attributes);
      }
    }
  };
  for (const auto& c : cases) {
    // Dot names are checked last, because under wine they carry the hidden bit and the test is
    // skipped before them.
    if (c.name[0] != '.') check(c);
  }

  EXPECT_FALSE(fs_->CanOpenAsFile(dir_ / "sub"));
  EXPECT_TRUE(fs_->CanOpenAsFile(dir_ / "file.txt"));
  // A folder reached by path and the same folder reached from the listing must give one identity.
  // Here the entry is built from its name and kind alone.
  EXPECT_EQ(fs_->IdentityOfFolder(dir_ / "sub"),
            folder->SubFolder({"sub", EntryKind::kFolder})->identity);
  EXPECT_FALSE(fs_->IdentityOfFolder(dir_ / "file.txt").has_value());
#ifdef _WIN32
  EXPECT_FALSE(fs_->CanOpenAsFile(dir_ / "NUL"));  // a device, wherever it is spelled
#else
  // POSIX only: FIFOs, /proc and /dev.
  EXPECT_FALSE(fs_->CanOpenAsFile(dir_ / "pipe"));
  // /proc/self/status is a regular file, but it lies on procfs and is therefore refused.
  EXPECT_FALSE(fs_->CanOpenAsFile("/proc/self/status"));  // a regular file, but on procfs
  EXPECT_FALSE(fs_->CanOpenAsFile("/dev/null"));
#endif
  // Both links must resolve to the very folder and file that the plain names reach.
  if (links) {
    for (const auto& entry : folder->Entries()) {
      if (entry.name == "to-sub") {
        EXPECT_EQ(folder->SubFolder(entry)->identity, fs_->OpenFolder(dir_ / "sub")->Identity());
      }
    }
    EXPECT_TRUE(fs_->CanOpenAsFile(dir_ / "to-file"));
    EXPECT_EQ(fs_->IdentityOfFolder(dir_ / "to-sub"),
              folder->SubFolder({"sub", EntryKind::kFolder})->identity);
  }

  // Every check above holds under wine too; only the dot-name cases are left for the end.
  if (RunningUnderWine()) GTEST_SKIP() << kWineHidesDotFiles;
  for (const auto& c : cases) {
    if (c.name[0] == '.') check(c);
  }
  // The test reports a skip only after everything else has run, so a run without links shows which
  // part went unchecked.
  if (!links) GTEST_SKIP() << kNoSymbolicLinks;
}

TEST_P(FolderContract, FailuresNameThePath) {
  std::string file = dir_.WriteFile("file", "x");

  // A missing path and a plain file both give path not found, and the description names the path.
  for (const std::string& path : {dir_ / "missing", file}) {
    try {
      fs_->OpenFolder(path);
      ADD_FAILURE() << path;
    } catch (const PlatformError& e) {
      EXPECT_EQ(e.kind(), ErrorKind::kPathNotFound);
      EXPECT_NE(e.description().find(path), std::string::npos) << e.description();
    }
  }
#ifndef _WIN32
  // POSIX only: permission bits and another user (setresuid).
  std::string locked = dir_.MakeFolder("locked");
  // The parent stays searchable while "locked" has no permission bits at all, so only the open of
  // "locked" itself can fail.
  ASSERT_EQ(chmod(dir_.path().c_str(), 0755), 0);
  ASSERT_EQ(chmod(locked.c_str(), 0), 0);
  // The lambda runs as another user and returns 0 only when the open fails with permission denied
  // and names the path. It returns 1 when the folder opened, 2 when the path is missing from the
  // description, and 3 for a wrong kind.
  int code = testing_support::RunUnprivileged([&] {
    try {
      fs_->OpenFolder(locked);
      return 1;
    } catch (const PlatformError& e) {
      if (e.description().find(locked) == std::string::npos) return 2;
      return e.kind() == ErrorKind::kPermissionDenied ? 0 : 3;
    }
  });
  EXPECT_EQ(code, 0) << "250 means the child could not drop root";
#endif
}

// What lies below an open folder is reached by names from it: a folder
// several names down, a file in it; a link as the last name only when it is
// to be followed; failures of the missing and of links name the path.
TEST_P(FolderContract, OpensWhatLiesBelowWithoutFollowingLinks) {
  // OpenBelow("a/b/c") succeeding below shows that WriteFile created the folders on the way.
  dir_.WriteFile("a/b/c/f.txt", "f\n");
  dir_.WriteFile("elsewhere/e.txt", "e\n");
  std::unique_ptr<Folder> top = fs_->OpenFolder(dir_.path());
  std::unique_ptr<Folder> below = top->OpenBelow("a/b/c", false);
  EXPECT_EQ(below->Identity(), fs_->IdentityOfFolder(dir_ / "a/b/c"));
  char byte = 0;
  EXPECT_EQ(below->OpenFile("f.txt", false, false)->ReadAt(0, &byte, 1), 1u);
  EXPECT_EQ(byte, 'f');
  // The file is opened for update and cut to one byte. The temporary is destroyed at the end of
  // the statement, and the Stat by path then sees size 1.
  below->OpenFile("f.txt", true, false)->Truncate(1);
  EXPECT_EQ(fs_->Stat(dir_ / "a/b/c/f.txt")->size, 1u);
  try {
    top->OpenBelow("a/missing", false);
    ADD_FAILURE() << "a missing folder was opened";
  } catch (const PlatformError& e) {
    EXPECT_EQ(e.kind(), ErrorKind::kPathNotFound);
    EXPECT_NE(e.description().find("missing"), std::string::npos) << e.description();
  }
  if (!SymbolicLinksWork(dir_.path())) GTEST_SKIP() << kNoSymbolicLinks;
  ASSERT_TRUE(MakeSymbolicLink(dir_ / "elsewhere", dir_ / "a/link"));
  ASSERT_TRUE(MakeSymbolicLink(dir_ / "elsewhere/e.txt", dir_ / "a/e.txt"));
  std::unique_ptr<Folder> a = top->OpenBelow("a", false);
  // Without follow_last_link, a link as the last name is refused. With it, the open lands in
  // "elsewhere".
  EXPECT_THROW(top->OpenBelow("a/link", false), PlatformError);
  EXPECT_EQ(top->OpenBelow("a/link", true)->Identity(), fs_->IdentityOfFolder(dir_ / "elsewhere"));
  try {
    // A link opened without follow_link counts as no regular file, not as a missing one, and its
    // name appears in the description.
    a->OpenFile("e.txt", true, false);
    ADD_FAILURE() << "a link was followed";
  } catch (const FileError& e) {
    EXPECT_EQ(e.kind(), ErrorKind::kNotRegularFile);
    EXPECT_NE(e.description().find("e.txt"), std::string::npos) << e.description();
  }
  // Followed, the link opens "elsewhere/e.txt", whose "e\n" is 2 bytes.
  EXPECT_EQ(a->OpenFile("e.txt", false, true)->Info().size, 2u);
  std::optional<Folder::LinkFacts> link = a->Link({"link", EntryKind::kSymbolicLink});
  ASSERT_TRUE(link);
  EXPECT_FALSE(link->placed_by_another_user);
  EXPECT_FALSE(link->target.empty());
  // A real folder is no link, so Link gives none.
  EXPECT_FALSE(a->Link({"b", EntryKind::kFolder}));
}

#ifndef _WIN32
// POSIX only (no path there reaches past the limit): a folder and a file
// deeper than 4095 bytes, reached from the folder above them.
TEST_P(FolderContract, OpensBelowAtAnyDepth) {
  // Builds a chain of folders whose path passes the 4095-byte limit. The relative path drops dir_
  // and the "/" after it.
  const std::string deepest = MakeFolderChain(dir_.path(), 4300);
  const std::string relative = deepest.substr(dir_.path().size() + 1);
  WriteFileAtLongPath(deepest + "/deep.txt", "deep\n");
  std::unique_ptr<Folder> top = fs_->OpenFolder(dir_.path());
  // The open starts from top and goes down by relative names, so no full path is handed to the
  // system in one call.
  std::unique_ptr<File> file = top->OpenBelow(relative, false)->OpenFile("deep.txt", true, false);
  EXPECT_EQ(file->path(), deepest + "/deep.txt");
  file->Truncate(4);
  file->Close();
  EXPECT_EQ(ReadFileAtLongPath(deepest + "/deep.txt"), "deep");
  // Removes the chain below dir_, starting from its first name.
  RemoveTree(dir_ / relative.substr(0, relative.find('/')));
}
#endif

// Runs every contract test once per implementation, each run named by ImplementationName.
INSTANTIATE_TEST_SUITE_P(All, FolderContract, ::testing::ValuesIn(FileSystemImplementations()),
                         ImplementationName);

}  // namespace
}  // namespace tailsweep
