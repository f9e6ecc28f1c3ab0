/*
 * Checks how entry facts become attribute words and which file systems count as pseudo, then
 * probes real entries. The entries include links, dot names, a FIFO, a socket, broken and looping
 * links, and paths under /sys and /proc. Failures must carry the error number and name the path;
 * the permission case runs in an unprivileged child.
 */
#include "engine/directory_access.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

#include "engine/platform_error.h"
#include "testsupport/temp_dir.h"
#include "testsupport/test_privileges.h"

namespace tailsweep {
namespace {

TEST(AttributeWord, MapsFactsToBits) {
  struct Case {
    EntryFacts facts;
    int word;
  };
  // Builds the facts of a folder entry and of a regular-file entry, so each case differs only in
  // the flags passed.
  auto folder = [](bool hidden, bool link, bool pseudo) {
    EntryFacts f;
    f.folder = true;
    f.hidden_name = hidden;
    f.symbolic_link = link;
    f.pseudo_file_system = pseudo;
    return f;
  };
  auto file = [](bool hidden, bool writable, bool link) {
    EntryFacts f;
    f.regular_file = true;
    f.hidden_name = hidden;
    f.writable = writable;
    f.symbolic_link = link;
    return f;
  };
  // Neither a folder nor a regular file, so being writable alone gives no bits.
  EntryFacts pipe;
  pipe.writable = true;
  // Worked bits: a folder is 16, a hidden name adds 2 (18), a pseudo file system adds 4 more (22),
  // and a link adds 1024 (1040, 1046). A file is 32, and being read-only adds 1 (33, 35).
  const Case cases[] = {
      {folder(false, false, false), 16},
      {folder(true, false, false), 18},   // a dot folder: hidden only, walked
      {folder(false, false, true), 22},   // on a pseudo file system: hidden and system
      {folder(false, true, true), 1046},  // a link to such a folder
      {folder(false, true, false), 1040},
      {file(false, true, false), 32},
      {file(true, true, false), 34},   // a writable dot-file: hidden archive
      {file(true, false, false), 35},  // the same, read-only
      {file(true, true, true), 1058},  // a link named with a dot
      {file(false, false, false), 33},
      {pipe, 0},
  };
  for (const auto& c : cases) EXPECT_EQ(AttributeWord(c.facts), c.word) << c.word;
}

TEST(PseudoFileSystems, ToldByTypeNumberAndMountType) {
  struct Case {
    long type;
    const char* mount_type;
    bool pseudo;
  };
  // tmpfs shares devtmpfs's type number but is not pseudo, so the mount type decides where the
  // number alone cannot.
  const Case cases[] = {
      {0x9fa0, "proc", true},   {0x62656572, "sysfs", true},    {0x63677270, "cgroup2", true},
      {0x1cd1, "devpts", true}, {0x01021994, "devtmpfs", true}, {0x01021994, "tmpfs", false},
      {0xef53, "ext4", false},  {0x9123683e, "btrfs", false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(IsPseudoFileSystemType(c.type, c.mount_type), c.pseudo) << c.mount_type;
}

// Only a non-empty run of "/" counts; the empty text is not the root.
TEST(RootFolder, OnlyRunsOfSeparators) {
  EXPECT_TRUE(IsRootFolder("/"));
  EXPECT_TRUE(IsRootFolder("//"));
  EXPECT_FALSE(IsRootFolder(""));
  EXPECT_FALSE(IsRootFolder("/tmp"));
}

TEST(AttributesOfPath, RealEntries) {
  TempDir dir;
  dir.MakeFolder("sub");
  dir.MakeFolder(".hidden");
  dir.WriteFile("a.txt", "x");
  dir.WriteFile(".dot", "x");
  // The links describe their targets but add the link bit: the one into /sys/kernel gets the
  // pseudo folder's word plus 1024.
  ASSERT_EQ(symlink((dir / "sub").c_str(), (dir / "to-sub").c_str()), 0);
  ASSERT_EQ(symlink((dir / "a.txt").c_str(), (dir / "to-a").c_str()), 0);
  ASSERT_EQ(symlink("/sys/kernel", (dir / "to-sys").c_str()), 0);
  struct Case {
    std::string path;
    int word;
  };
  // A trailing "/" on a folder changes nothing. "/proc/self" is itself a link on a pseudo file
  // system, hence 1046.
  const Case cases[] = {
      {dir / "sub", 16},   {dir / "sub/", 16},     {dir / ".hidden", 18}, {dir / "a.txt", 32},
      {dir / ".dot", 34},  {dir / "to-sub", 1040}, {dir / "to-a", 1056},  {dir / "to-sys", 1046},
      {"/sys/kernel", 22}, {"/proc/self", 1046},   {"/proc/sys", 22},     {"/", 16},
  };
  for (const auto& c : cases) EXPECT_EQ(AttributesOfPath(c.path), c.word) << c.path;

  struct Failure {
    std::string path;
    int number;
  };
  // A missing name gives 53, but the same name with a trailing "/" and the empty text both give
  // 76; each description quotes the path.
  const Failure failures[] = {{dir / "missing", 53}, {dir / "missing/", 76}, {"", 76}};
  for (const auto& f : failures) {
    try {
      AttributesOfPath(f.path);
      // Reached only when no exception was thrown.
      ADD_FAILURE() << f.path;
    } catch (const PlatformError& e) {
      EXPECT_EQ(e.number(), f.number) << f.path;
      EXPECT_NE(e.description().find("\"" + f.path + "\""), std::string::npos);
    }
  }
}

// Makes a FIFO and a listening socket in `dir`.
void MakePipeAndSocket(const TempDir& dir) {
  ASSERT_EQ(mkfifo((dir / "pipe").c_str(), 0644), 0);
  int sock = socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(sock, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::string where = dir / "socket";
  // sun_path has a fixed size; strictly less leaves room for the terminator strcpy writes.
  ASSERT_LT(where.size(), sizeof(address.sun_path));
  std::strcpy(address.sun_path, where.c_str());
  ASSERT_EQ(bind(sock, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
  // The bound socket's file stays in the folder after close, which is all the listing needs.
  close(sock);
}

TEST(Directory, ListsAndProbesWithoutOpeningSpecialFiles) {
  TempDir dir;
  dir.WriteFile("file.txt", "x");
  dir.WriteFile(".dot", "x");
  dir.MakeFolder("sub");
  MakePipeAndSocket(dir);
  ASSERT_EQ(symlink("file.txt", (dir / "to-file").c_str()), 0);
  ASSERT_EQ(symlink("pipe", (dir / "to-pipe").c_str()), 0);
  ASSERT_EQ(symlink("sub", (dir / "to-sub").c_str()), 0);
  ASSERT_EQ(symlink("nowhere", (dir / "broken").c_str()), 0);
  // A link to itself, so following it fails and it is neither file nor folder.
  ASSERT_EQ(symlink("loop", (dir / "loop").c_str()), 0);
  ASSERT_EQ(symlink("/sys/kernel", (dir / "to-sys").c_str()), 0);
  dir.MakeFolder(".hid");

  Directory folder(dir.path());
  std::vector<std::string> names;
  for (const auto& e : folder.Entries()) names.push_back(e.name);
  // Sorted so the comparison does not depend on listing order; "." and ".." must not appear.
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names,
            (std::vector<std::string>{".dot", ".hid", "broken", "file.txt", "loop", "pipe",
                                      "socket", "sub", "to-file", "to-pipe", "to-sub", "to-sys"}));

  struct Case {
    std::string name;
    bool can_open;
    int attributes;  // of a file, or of a folder
    bool folder;
  };
  // A FIFO without a writer would block an open for reading: finishing proves none happened.
  const Case cases[] = {
      {"file.txt", true, 32, false}, {".dot", true, 34, false},     {"to-file", true, 1056, false},
      {"pipe", false, 0, false},     {"socket", false, 0, false},   {"to-pipe", false, 0, false},
      {"sub", false, 16, true},      {"to-sub", false, 1040, true}, {"broken", false, 0, false},
      {"loop", false, 0, false},     {".hid", false, 18, true},     {"to-sys", false, 1046, true},
  };
  // Each listed entry is matched to its case by name, so every check runs once per entry.
  for (const auto& entry : folder.Entries()) {
    for (const auto& c : cases) {
      if (c.name != entry.name) continue;
      EXPECT_EQ(folder.CanOpenFile(entry), c.can_open) << c.name;
      // Attributes are asked only of openable entries; a folder's word comes from SubFolder
      // instead.
      if (c.can_open) {
        EXPECT_EQ(folder.FileAttributes(entry), c.attributes) << c.name;
      }
      std::optional<FolderFacts> sub = folder.SubFolder(entry);
      EXPECT_EQ(sub.has_value(), c.folder) << c.name;
      if (sub) {
        EXPECT_EQ(sub->attributes, c.attributes) << c.name;
      }
    }
  }
  for (const auto& entry : folder.Entries()) {
    if (entry.name == "to-sub") {
      // Following the link must give the same identity as opening the folder it names.
      EXPECT_EQ(folder.SubFolder(entry)->identity, Directory(dir / "sub").Identity());
    }
  }

  EXPECT_TRUE(CanOpenAsFile(dir / "to-file"));
  EXPECT_FALSE(CanOpenAsFile(dir / "pipe"));
  EXPECT_FALSE(CanOpenAsFile(dir / "sub"));
  EXPECT_FALSE(CanOpenAsFile("/proc/self/status"));  // a regular file, but on procfs
  EXPECT_FALSE(CanOpenAsFile("/dev/null"));
  // An entry built by hand is enough for SubFolder; a path through a link gives the same identity,
  // and a file gives none.
  EXPECT_EQ(IdentityOfFolder(dir / "to-sub"),
            folder.SubFolder({"sub", EntryKind::kFolder})->identity);
  EXPECT_FALSE(IdentityOfFolder(dir / "file.txt").has_value());
}

TEST(Directory, FailuresNameThePath) {
  TempDir dir;
  std::string file = dir.WriteFile("file", "x");
  std::string locked = dir.MakeFolder("locked");
  // The parent stays 0755 so the unprivileged child can reach "locked", and mode 0 on "locked"
  // makes opening it fail.
  ASSERT_EQ(chmod(dir.path().c_str(), 0755), 0);
  ASSERT_EQ(chmod(locked.c_str(), 0), 0);

  // Both a missing path and a regular file must be refused as kPathNotFound, naming the path.
  for (const std::string& path : {dir / "missing", file}) {
    try {
      Directory folder(path);
      ADD_FAILURE() << path;
    } catch (const PlatformError& e) {
      EXPECT_EQ(e.number(), error_number::kPathNotFound);
      EXPECT_NE(e.description().find(path), std::string::npos) << e.description();
    }
  }
  // The child's return codes: 1 no exception, 2 path not in the description, 3 a different number,
  // 0 all as expected.
  int code = testing_support::RunUnprivileged([&] {
    try {
      Directory folder(locked);
      return 1;
    } catch (const PlatformError& e) {
      if (e.description().find(locked) == std::string::npos) return 2;
      return e.number() == error_number::kPermissionDenied ? 0 : 3;
    }
  });
  EXPECT_EQ(code, 0) << "250 means the child could not drop root";
}

}  // namespace
}  // namespace tailsweep
