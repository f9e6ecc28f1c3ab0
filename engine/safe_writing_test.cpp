// The rules that keep writing results safe: the user's own rights decide,
// links are never resolved by hand, and a replaced or rewritten output keeps
// its owner, group, mode, links and access lists.
#include <gtest/gtest.h>
#ifndef _WIN32
#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>
#endif

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <optional>

#include "engine/file_trimming.h"
#include "engine/native_file_system.h"
#include "engine/port/path_rules.h"
#include "engine/port/platform_error.h"
#include "testsupport/faulty_file_system.h"
#include "testsupport/temp_dir.h"
#ifndef _WIN32
#include "engine/posix/posix_file_system.h"
#include "testsupport/test_privileges.h"
#endif

namespace tailsweep {
namespace {

#ifndef _WIN32
// POSIX only, up to the #endif below: owners, other users (setresuid) and
// symbolic links. On Windows a read-only output and a file another program
// holds are the cases (engine/windows_file_system_test.cpp).
using testing_support::ExitCodeOf;
using testing_support::RunUnprivileged;

constexpr uid_t kRunner = 65534;    // the unprivileged user the code runs as
constexpr uid_t kStranger = 65533;  // another user

// Runs `action` as the unprivileged user: ExitCodeOf the kind it failed with
// at the write stage, 0 when it succeeded, or 1 for any other outcome.
int WriteFailureAsRunner(const std::function<void()>& action) {
  return RunUnprivileged([&] {
    try {
      action();
    } catch (const FileError& e) {
      return e.stage() == FileStage::kWrite ? ExitCodeOf(e.kind()) : 1;
    } catch (...) {
      return 1;
    }
    return 0;
  });
}

uid_t OwnerOf(const std::string& path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0 ? st.st_uid : static_cast<uid_t>(-1);
}

gid_t GroupOf(const std::string& path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0 ? st.st_gid : static_cast<gid_t>(-1);
}

mode_t ModeOf(const std::string& path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

class SafeWriting : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!testing_support::CanActAsOtherUsers()) GTEST_SKIP() << testing_support::kNeedsRootReason;
    ASSERT_EQ(chmod(dir_.path().c_str(), 0755), 0);
    source_ = dir_.WriteFile("src/a.txt", "result\r\n\r\n");
    ASSERT_EQ(chmod(FolderOfPath(source_).c_str(), 0755), 0);
  }

  TempDir dir_;
  NativeFileSystem disk_;
  std::string source_;
};

// Opening the output for writing as the user is the check: an output the
// user may not write is never replaced, whatever the folder allows.
TEST_F(SafeWriting, OutputTheUserMayNotWriteKeepsItsContent) {
  struct Case {
    std::string name;
    std::string folder;
    uid_t folder_owner;
    mode_t folder_mode;
    uid_t file_owner;
    mode_t file_mode;
  };
  const Case cases[] = {
      {"own read-only output in own folder", "own", kRunner, 0755, kRunner, 0444},
      {"another user's file in a world-writable folder", "open", 0, 0777, kStranger, 0644},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string out = dir_.MakeFolder(c.folder);
    std::string output = dir_.WriteFile(c.folder + "/a.txt", "former");
    ASSERT_EQ(chown(out.c_str(), c.folder_owner, c.folder_owner), 0);
    ASSERT_EQ(chmod(out.c_str(), c.folder_mode), 0);
    ASSERT_EQ(chown(output.c_str(), c.file_owner, c.file_owner), 0);
    ASSERT_EQ(chmod(output.c_str(), c.file_mode), 0);

    EXPECT_EQ(WriteFailureAsRunner([&] { TrimFileInto(disk_, source_, output); }),
              ExitCodeOf(ErrorKind::kPermissionDenied));
    EXPECT_EQ(ReadWholeFile(output), "former");
    EXPECT_EQ(OwnerOf(output), c.file_owner);
    EXPECT_EQ(NamesIn(out), std::vector<std::string>{"a.txt"});
  }
}

// What a run as the runner gave: 0 for success, ExitCodeOf the kind of a
// write-stage failure that names a stranger's link (plus 100 when it does
// not), or 1 for any other outcome.
int LinkFailureAsRunner(const std::function<void()>& action) {
  return RunUnprivileged([&] {
    try {
      action();
    } catch (const FileError& e) {
      bool named = e.description().find("is a link that another user placed") != std::string::npos;
      return e.stage() != FileStage::kWrite ? 1
             : named                        ? ExitCodeOf(e.kind())
                                            : ExitCodeOf(e.kind()) + 100;
    } catch (...) {
      return 1;
    }
    return 0;
  });
}

// A link at the output name is followed only when the runner placed it:
// another user's link is refused in any folder, dangling or not, and even
// when it leads to the source itself; nothing is written through it.
TEST_F(SafeWriting, OnlyTheRunnersOwnLinksAreFollowed) {
  std::string home = dir_.MakeFolder("home");
  std::string victim = dir_.WriteFile("home/notes.txt", "the runner's own notes\n");
  std::string own_source = dir_.WriteFile("home/mine.txt", "mine\n\n");
  for (const auto& path : {home, victim, own_source})
    ASSERT_EQ(chown(path.c_str(), kRunner, kRunner), 0);
  std::string sticky = dir_.MakeFolder("sticky");
  ASSERT_EQ(chmod(sticky.c_str(), 01777), 0);

  struct Case {
    std::string name;
    std::string folder;  // made 0777, owned by `folder_owner`
    uid_t folder_owner;
    std::string target;
    uid_t link_owner;
    std::string source;
    int expected;  // what LinkFailureAsRunner gives
  };
  const Case cases[] = {
      {"stranger's folder without sticky bit", "clean", kStranger, victim, kStranger, source_,
       ExitCodeOf(ErrorKind::kPermissionDenied)},
      {"root's world-writable folder", "rootopen", 0, victim, kStranger, source_,
       ExitCodeOf(ErrorKind::kPermissionDenied)},
      {"stranger's folder inside a sticky one", "sticky/sub", kStranger, victim, kStranger, source_,
       ExitCodeOf(ErrorKind::kPermissionDenied)},
      {"sticky folder", "sticky", 0, victim, kStranger, source_,
       ExitCodeOf(ErrorKind::kPermissionDenied)},
      {"dangling", "dangling", kStranger, home + "/new.txt", kStranger, source_,
       ExitCodeOf(ErrorKind::kPermissionDenied)},
      {"to the runner's own source", "self", kStranger, own_source, kStranger, own_source,
       ExitCodeOf(ErrorKind::kPermissionDenied)},
      {"root's link, runner not root", "rootlink", 0, victim, 0, source_,
       ExitCodeOf(ErrorKind::kPermissionDenied)},
      {"the runner's own link", "ownlink", kStranger, victim, kRunner, source_, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string folder = dir_.MakeFolder(c.folder);
    if (c.folder != "sticky") {
      ASSERT_EQ(chown(folder.c_str(), c.folder_owner, c.folder_owner), 0);
      ASSERT_EQ(chmod(folder.c_str(), 0777), 0);
    }
    std::string link = folder + "/" + FileNameOfPath(c.source);
    std::filesystem::remove(link);
    ASSERT_EQ(symlink(c.target.c_str(), link.c_str()), 0);
    ASSERT_EQ(lchown(link.c_str(), c.link_owner, c.link_owner), 0);

    EXPECT_EQ(LinkFailureAsRunner([&] { TrimFileInto(disk_, c.source, link); }), c.expected);
    EXPECT_EQ(ReadWholeFile(victim), c.expected == 0 ? "result" : "the runner's own notes\n");
    EXPECT_EQ(ReadWholeFile(own_source), "mine\n\n");
    EXPECT_FALSE(std::filesystem::exists(home + "/new.txt"));
    EXPECT_TRUE(std::filesystem::is_symlink(link));
  }

  // Root follows root's links only.
  dir_.WriteFile("home/notes.txt", "the runner's own notes\n");
  EXPECT_THROW(TrimFileInto(disk_, source_, dir_ / "clean/a.txt"), FileError);
  EXPECT_EQ(ReadWholeFile(victim), "the runner's own notes\n");
  EXPECT_EQ(NamesIn(home), (std::vector<std::string>{"mine.txt", "notes.txt"}));
}

// A replaced output keeps what it carried: group, mode and extended
// attributes (access-control lists live there). A group the runner is not in
// cannot be given to a new file, so that output is rewritten in place.
TEST_F(SafeWriting, ReplacedOutputsKeepGroupModeAndAttributes) {
  std::string out = dir_.MakeFolder("out");
  ASSERT_EQ(chown(out.c_str(), kRunner, kRunner), 0);
  std::string grouped = dir_.WriteFile("out/grouped.txt", "former");
  ASSERT_EQ(chown(grouped.c_str(), kRunner, 2000), 0);
  ASSERT_EQ(chmod(grouped.c_str(), 0640), 0);
  struct stat before;
  ASSERT_EQ(stat(grouped.c_str(), &before), 0);
  EXPECT_EQ(WriteFailureAsRunner([&] { TrimFileInto(disk_, source_, grouped); }), 0);
  struct stat after;
  ASSERT_EQ(stat(grouped.c_str(), &after), 0);
  EXPECT_EQ(ReadWholeFile(grouped), "result");
  EXPECT_EQ(after.st_gid, 2000u);
  EXPECT_EQ(after.st_mode & 07777, 0640u);
  EXPECT_EQ(after.st_ino, before.st_ino) << "rewritten in place";

  std::string labelled = dir_.WriteFile("out/labelled.txt", "former");
  if (setxattr(labelled.c_str(), "user.tailsweep", "kept", 4, 0) != 0)
    GTEST_SKIP() << "no extended attributes on this file system";
  ASSERT_EQ(chown(labelled.c_str(), kRunner, kRunner), 0);
  EXPECT_EQ(WriteFailureAsRunner([&] { TrimFileInto(disk_, source_, labelled); }), 0);
  EXPECT_EQ(ReadWholeFile(labelled), "result");
  char value[16] = {};
  EXPECT_EQ(getxattr(labelled.c_str(), "user.tailsweep", value, sizeof value), 4);
  EXPECT_STREQ(value, "kept");
  EXPECT_EQ(NamesIn(out), (std::vector<std::string>{"grouped.txt", "labelled.txt"}));
}

// A POSIX access-control list in the kernel's form (little-endian entries of
// tag, permissions, user): the owner may read and write, `denied` nothing,
// the group, mask and everyone else may read.
std::string AccessListDenying(uid_t denied) {
  std::string bytes;
  auto put = [&](std::uint32_t value, int size) {
    for (int i = 0; i < size; ++i) bytes += static_cast<char>((value >> (8 * i)) & 0xff);
  };
  constexpr std::uint32_t kNoUser = 0xffffffff;
  const struct {
    std::uint16_t tag, permissions;
    std::uint32_t user;
  } entries[] = {{0x01, 6, kNoUser},
                 {0x02, 0, denied},
                 {0x04, 4, kNoUser},
                 {0x10, 4, kNoUser},
                 {0x20, 4, kNoUser}};
  put(2, 4);  // the format's version
  for (const auto& entry : entries) {
    put(entry.tag, 2);
    put(entry.permissions, 2);
    put(entry.user, 4);
  }
  return bytes;
}

std::optional<std::string> AttributeOf(const std::string& path, const std::string& name) {
  char value[256];
  ssize_t size = getxattr(path.c_str(), name.c_str(), value, sizeof value);
  if (size < 0) return std::nullopt;
  return std::string(value, static_cast<std::size_t>(size));
}

// 0 when `user` is refused reading `path`, 1 when the user may read it.
int ReadRefusedTo(uid_t user, const std::string& path) {
  return RunUnprivileged(
      [&] {
        int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd >= 0) close(fd);
        return fd < 0 && errno == EACCES ? 0 : 1;
      },
      {}, user);
}

// A replaced output keeps its access-control list, so a user it shut out
// still cannot read the result; a security label, which only the system may
// give a new file, makes it a rewrite in place, which keeps the label.
TEST_F(SafeWriting, ReplacedOutputsKeepAccessListsAndLabels) {
  struct Case {
    std::string name;
    std::string attribute;
    std::string value;
    bool replaced;  // a new file took the output's name
  };
  const Case cases[] = {
      {"access-control list", "system.posix_acl_access", AccessListDenying(kStranger), true},
      {"security label", "security.tailsweep", "label", false},
  };
  std::string out = dir_.MakeFolder("out");
  ASSERT_EQ(chown(out.c_str(), kRunner, kRunner), 0);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string output = dir_.WriteFile("out/a.txt", "former");
    ASSERT_EQ(chown(output.c_str(), kRunner, kRunner), 0);
    ASSERT_EQ(chmod(output.c_str(), 0644), 0);
    if (setxattr(output.c_str(), c.attribute.c_str(), c.value.data(), c.value.size(), 0) != 0)
      GTEST_SKIP() << "this file system keeps no " << c.name;
    bool access_list = c.attribute == "system.posix_acl_access";
    if (access_list) {
      ASSERT_EQ(ReadRefusedTo(kStranger, output), 0) << "the list does not apply";
    }
    std::optional<std::string> before = AttributeOf(output, c.attribute);
    struct stat old_file;
    ASSERT_EQ(stat(output.c_str(), &old_file), 0);

    EXPECT_EQ(WriteFailureAsRunner([&] { TrimFileInto(disk_, source_, output); }), 0);
    EXPECT_EQ(ReadWholeFile(output), "result");
    EXPECT_EQ(AttributeOf(output, c.attribute), before);
    EXPECT_EQ(ModeOf(output), 0644u);
    struct stat result;
    ASSERT_EQ(stat(output.c_str(), &result), 0);
    EXPECT_EQ(result.st_ino != old_file.st_ino, c.replaced);
    if (access_list) {
      EXPECT_EQ(ReadRefusedTo(kStranger, output), 0) << "the shut-out user can read the result";
    }
    EXPECT_EQ(NamesIn(out), std::vector<std::string>{"a.txt"});
  }
}

// An output with several hard links, or owned by someone else, is rewritten
// through its descriptor: owner, mode and links stay.
TEST_F(SafeWriting, SharedOrForeignOutputsAreRewrittenKeepingOwnerModeAndLinks) {
  std::string out = dir_.MakeFolder("out");
  std::string linked = dir_.WriteFile("out/linked.txt", "former, longer than the result");
  std::string twin = dir_ / "out/twin.txt";
  ASSERT_EQ(link(linked.c_str(), twin.c_str()), 0);
  std::string foreign = dir_.WriteFile("out/foreign.txt", "x");
  ASSERT_EQ(chown(foreign.c_str(), kStranger, kStranger), 0);
  ASSERT_EQ(chmod(foreign.c_str(), 0664), 0);

  TrimFileInto(disk_, source_, linked);
  EXPECT_EQ(ReadWholeFile(twin), "result");
  EXPECT_EQ(std::filesystem::hard_link_count(linked), 2u);

  TrimFileInto(disk_, source_, foreign);  // as root, who may write it
  EXPECT_EQ(ReadWholeFile(foreign), "result");
  EXPECT_EQ(OwnerOf(foreign), kStranger);
  struct stat st;
  ASSERT_EQ(stat(foreign.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0664u);
  EXPECT_EQ(NamesIn(out), (std::vector<std::string>{"foreign.txt", "linked.txt", "twin.txt"}));
}

// Another user's output that the user may write (0666) is rewritten through
// its own descriptor, as the user: it keeps its owner in a folder of the
// user's own, where replacing it would be allowed, and it is written, not
// refused, in a shared sticky folder, where replacing it would not be.
TEST_F(SafeWriting, AnotherUsersWritableOutputIsRewrittenAsTheUser) {
  struct Case {
    std::string name;
    std::string folder;
    uid_t folder_owner;
    mode_t folder_mode;
  };
  const Case cases[] = {
      {"in the user's own folder", "own", kRunner, 0755},
      {"in a shared sticky folder", "shared", 0, 01777},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string out = dir_.MakeFolder(c.folder);
    std::string output = dir_.WriteFile(c.folder + "/a.txt", "former, longer than the result");
    ASSERT_EQ(chown(out.c_str(), c.folder_owner, c.folder_owner), 0);
    ASSERT_EQ(chmod(out.c_str(), c.folder_mode), 0);
    ASSERT_EQ(chown(output.c_str(), kStranger, kStranger), 0);
    ASSERT_EQ(chmod(output.c_str(), 0666), 0);

    EXPECT_EQ(WriteFailureAsRunner([&] { TrimFileInto(disk_, source_, output); }), 0);
    EXPECT_EQ(ReadWholeFile(output), "result");
    EXPECT_EQ(OwnerOf(output), kStranger);
    EXPECT_EQ(GroupOf(output), kStranger);
    EXPECT_EQ(ModeOf(output), 0666u);
    EXPECT_EQ(NamesIn(out), std::vector<std::string>{"a.txt"});
  }
}

// A replaced output keeps its group, so whoever could read it through the
// group still can: root's output of the group "users", and the user's own
// output of a group the user belongs to besides its own.
TEST_F(SafeWriting, ReplacedOutputKeepsItsGroup) {
  constexpr gid_t kUsers = 100;
  std::string out = dir_.MakeFolder("out");
  std::string roots = dir_.WriteFile("out/root.txt", "former");
  ASSERT_EQ(chown(roots.c_str(), 0, kUsers), 0);
  ASSERT_EQ(chmod(roots.c_str(), 0640), 0);
  TrimFileInto(disk_, source_, roots);
  EXPECT_EQ(ReadWholeFile(roots), "result");
  EXPECT_EQ(OwnerOf(roots), 0u);
  EXPECT_EQ(GroupOf(roots), kUsers);
  EXPECT_EQ(ModeOf(roots), 0640u);

  std::string own = dir_.WriteFile("out/own.txt", "former");
  ASSERT_EQ(chown(out.c_str(), kRunner, kRunner), 0);
  ASSERT_EQ(chown(own.c_str(), kRunner, kUsers), 0);
  ASSERT_EQ(chmod(own.c_str(), 0640), 0);
  int code = RunUnprivileged(
      [&] {
        try {
          TrimFileInto(disk_, source_, own);
        } catch (...) {
          return 1;
        }
        return 0;
      },
      {kUsers});
  EXPECT_EQ(code, 0);
  EXPECT_EQ(ReadWholeFile(own), "result");
  EXPECT_EQ(OwnerOf(own), kRunner);
  EXPECT_EQ(GroupOf(own), kUsers);
  EXPECT_EQ(ModeOf(own), 0640u);
}

// Another user's existing output keeps its owner, who could read what is
// written into it: written only when that user may read the source too.
// Root's run and an ordinary user's, into her 0666 file in her folder.
TEST_F(SafeWriting, AnotherUsersOutputTakesOnlyWhatSheMayRead) {
  std::string clean = dir_.MakeFolder("shared/clean");
  std::string output = dir_.WriteFile("shared/clean/a.txt", "hers");
  for (const auto& path : {FolderOfPath(clean), clean, output})
    ASSERT_EQ(chown(path.c_str(), kStranger, kStranger), 0);
  ASSERT_EQ(chmod(output.c_str(), 0666), 0);
  ASSERT_EQ(chown(source_.c_str(), kRunner, kRunner), 0);
  struct Case {
    const char* name;
    bool as_root;
    mode_t source_mode;
    bool written;
  };
  const Case cases[] = {
      {"root, private source", true, 0600, false},
      {"ordinary user, private source", false, 0600, false},
      {"root, source anyone may read", true, 0644, true},
      {"ordinary user, source anyone may read", false, 0644, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(chmod(source_.c_str(), c.source_mode), 0);
    dir_.WriteFile("shared/clean/a.txt", "hers");
    struct stat before;
    ASSERT_EQ(stat(output.c_str(), &before), 0);
    std::string refusal;
    int outcome = 0;
    auto write = [&] {
      try {
        TrimFileInto(disk_, source_, output);
      } catch (const FileError& e) {
        refusal = e.description();
        return e.stage() == FileStage::kWrite ? ExitCodeOf(e.kind()) : 1;
      }
      return 0;
    };
    outcome = c.as_root ? write() : RunUnprivileged(write);
    EXPECT_EQ(outcome, c.written ? 0 : ExitCodeOf(ErrorKind::kPermissionDenied));
    if (c.as_root && !c.written) {
      EXPECT_EQ(refusal, "Cannot write \"" + output +
                             "\": it belongs to another user who may not read \"" + source_ +
                             "\".");
    }
    EXPECT_EQ(ReadWholeFile(output), c.written ? "result" : "hers");
    struct stat after;
    ASSERT_EQ(stat(output.c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_uid, kStranger);
    EXPECT_EQ(NamesIn(clean), std::vector<std::string>{"a.txt"});
  }
}

// An ordinary user who may write another user's output through a group
// they share rewrites it: the same file, her owner and mode, only shorter.
TEST_F(SafeWriting, OutputWrittenThroughASharedGroupKeepsItsInodeAndOwner) {
  constexpr gid_t kShared = 4242;
  std::string out = dir_.MakeFolder("team");
  std::string output = dir_.WriteFile("team/a.txt", "her long former content\n");
  for (const auto& path : {out, output}) ASSERT_EQ(chown(path.c_str(), kStranger, kShared), 0);
  ASSERT_EQ(chmod(out.c_str(), 0775), 0);
  ASSERT_EQ(chmod(output.c_str(), 0664), 0);
  struct stat before;
  ASSERT_EQ(stat(output.c_str(), &before), 0);

  EXPECT_EQ(RunUnprivileged(
                [&] {
                  try {
                    TrimFileInto(disk_, source_, output);
                  } catch (const FileError&) {
                    return 1;
                  }
                  return 0;
                },
                {kShared}),
            0);
  struct stat after;
  ASSERT_EQ(stat(output.c_str(), &after), 0);
  EXPECT_EQ(ReadWholeFile(output), "result");
  EXPECT_EQ(after.st_ino, before.st_ino);
  EXPECT_EQ(after.st_uid, kStranger);
  EXPECT_EQ(after.st_gid, kShared);
  EXPECT_EQ(after.st_mode & 07777, 0664u);
  EXPECT_EQ(NamesIn(out), std::vector<std::string>{"a.txt"});
}
#endif

}  // namespace
}  // namespace tailsweep
