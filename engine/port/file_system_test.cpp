/*
 * Contract tests that every file-system implementation must pass, run once for each implementation
 * that FileSystemImplementations lists. Each test works in the fixture's temporary folder `dir_`
 * and through the implementation `fs_`. FailureOf runs an action and hands back the error it
 * raised, if any, so a test can check that error's kind, stage and description. The checks cover
 * refused opens, the permission checks made by an unprivileged user, opening after a Stat, result
 * files that get their name only when named, folder creation, links, what Stat reports, and a full
 * disk.
 */
#include "engine/port/file_system.h"

#include <gtest/gtest.h>
#ifndef _WIN32
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#endif
#include <functional>

#include "testsupport/file_system_contract.h"
#include "testsupport/links.h"
#ifndef _WIN32
#include "engine/port/platform_error.h"
#include "testsupport/test_privileges.h"
#endif

namespace tailsweep {
namespace {

using testing_support::kNoSymbolicLinks;
using testing_support::MakeHardLink;
using testing_support::MakeSymbolicLink;
using testing_support::SymbolicLinksWork;
#ifndef _WIN32
using testing_support::ExitCodeOf;
using testing_support::RunUnprivileged;
#endif

#ifdef _WIN32
// The system's own words differ between Windows (in each of its languages)
// and wine: there only the program's own words are looked for.
constexpr char kNoSuchFile[] = "";
constexpr char kNotAFolder[] = "";
#else
// On POSIX this is the start of the system's text for a missing file, so a substring check matches
// the full message.
constexpr char kNoSuchFile[] = "No such file";
constexpr char kNotAFolder[] = "Not a directory";
#endif

// A subclass of the shared fixture, so these tests get their own suite name when instantiated
// below.
class FileSystemContract : public FileSystemContractTest {};

// Each refusal is a row of a table giving the action, the expected kind and stage, the path the
// message must name and a phrase it must contain.
TEST_P(FileSystemContract, RefusalsCarryKindStageAndPath) {
  std::string folder = dir_.MakeFolder("folder");
  std::string file = dir_.WriteFile("file.txt", "x");
  struct Case {
    std::string what;
    std::function<void()> action;
    ErrorKind kind;
    FileStage stage;
    std::string path;
    std::string mentions;
  };
  // Reading a folder is kNotFound, but opening one as existing output is kNotRegularFile. When a
  // result or folder is created under a missing parent, the message names that parent
  // (`dir_/none`) and not the full path.
  std::vector<Case> cases = {
      {"read missing", [&] { fs_->OpenForReading(dir_ / "none"); }, ErrorKind::kNotFound,
       FileStage::kRead, dir_ / "none", kNoSuchFile},
      {"read folder", [&] { fs_->OpenForReading(folder); }, ErrorKind::kNotFound, FileStage::kRead,
       folder, "it is a folder"},
      {"read folder after its stat",
       [&] { fs_->OpenForReadingAfterStat(folder, *fs_->Stat(folder)); }, ErrorKind::kNotFound,
       FileStage::kRead, folder, "it is a folder"},
      {"read below a file", [&] { fs_->OpenForReading(file + "/x"); }, ErrorKind::kPathNotFound,
       FileStage::kRead, file + "/x", kNotAFolder},
      {"result file in missing folder", [&] { fs_->CreateResultFile(dir_ / "none/a", nullptr); },
       ErrorKind::kPathNotFound, FileStage::kWrite, dir_ / "none", "does not exist"},
      {"folder in missing folder", [&] { fs_->CreateFolder(dir_ / "none/sub", 0755); },
       ErrorKind::kPathNotFound, FileStage::kWrite, dir_ / "none", "does not exist"},
      {"existing output missing", [&] { fs_->OpenExistingForWriting(dir_ / "none"); },
       ErrorKind::kNotFound, FileStage::kWrite, dir_ / "none", kNoSuchFile},
      {"existing output a folder", [&] { fs_->OpenExistingForWriting(folder); },
       ErrorKind::kNotRegularFile, FileStage::kWrite, folder, "it is a folder"},
  };
#ifndef _WIN32
  // POSIX only: FIFOs, /dev and /proc. Windows devices (NUL, CON ...) are in
  // engine/windows_file_system_test.cpp.
  std::string pipe = dir_ / "pipe";
  // The FIFO must exist before the cases that use it run; mkfifo fails if the name is already
  // taken.
  ASSERT_EQ(mkfifo(pipe.c_str(), 0644), 0);
  cases.insert(
      cases.end(),
      {
          {"read pipe", [&] { fs_->OpenForReading(pipe); }, ErrorKind::kNotRegularFile,
           FileStage::kRead, pipe, "it is a pipe"},
          {"update pipe", [&] { fs_->OpenForUpdate(pipe); }, ErrorKind::kNotRegularFile,
           FileStage::kRead, pipe, "it is a pipe"},
          {"read device", [&] { fs_->OpenForReading("/dev/null"); }, ErrorKind::kNotRegularFile,
           FileStage::kRead, "/dev/null", "it is a device"},
          {"read pseudo file", [&] { fs_->OpenForReading("/proc/self/status"); },
           ErrorKind::kNotRegularFile, FileStage::kRead, "/proc/self/status", "pseudo file system"},
          {"update pipe after its stat",
           [&] { fs_->OpenForUpdateAfterStat(pipe, *fs_->Stat(pipe)); }, ErrorKind::kNotRegularFile,
           FileStage::kRead, pipe, "it is a pipe"},
          {"read device after its stat",
           [&] { fs_->OpenForReadingAfterStat("/dev/null", *fs_->Stat("/dev/null")); },
           ErrorKind::kNotRegularFile, FileStage::kRead, "/dev/null", "it is a device"},
          // It looks regular to Stat.
          {"read pseudo file after its stat",
           [&] {
             // Stat alone cannot refuse this file, so the open itself must recognise a pseudo file
             // system.
             fs_->OpenForReadingAfterStat("/proc/self/status", *fs_->Stat("/proc/self/status"));
           },
           ErrorKind::kNotRegularFile, FileStage::kRead, "/proc/self/status", "pseudo file system"},
          {"existing output a pipe", [&] { fs_->OpenExistingForWriting(pipe); },
           ErrorKind::kNotRegularFile, FileStage::kWrite, pipe, "it is a pipe"},
      });
#endif
  // SCOPED_TRACE adds the case name to any failing assertion, so a failure shows which row broke.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Holds no value when the action did not throw, and the ASSERT then stops the test.
    auto failure = FailureOf(c.action);
    ASSERT_TRUE(failure.has_value());
    EXPECT_EQ(failure->kind(), c.kind);
    EXPECT_EQ(failure->stage(), c.stage);
    // The description must contain both the path and the phrase; on a mismatch the whole
    // description is printed.
    EXPECT_NE(failure->description().find(c.path), std::string::npos) << failure->description();
    EXPECT_NE(failure->description().find(c.mentions), std::string::npos) << failure->description();
  }
  // None of the refused actions may have changed the regular file's content.
  EXPECT_EQ(ReadWholeFile(file), "x");
}

#ifndef _WIN32
// POSIX only: permission bits and another user (setresuid). On Windows the
// read-only attribute refuses writing (engine/windows_file_system_test.cpp).
TEST_P(FileSystemContract, NoReadPermissionIsRealPermissionDenied) {
  std::string file = dir_.WriteFile("secret.txt", "x");
  // The folder is opened to all so another user can reach the file; 0200 leaves the file writable
  // by its owner only, so reading it is refused.
  ASSERT_EQ(chmod(dir_.path().c_str(), 0755), 0);
  ASSERT_EQ(chmod(file.c_str(), 0200), 0);
  // The outcome comes back as a number: 1 means there was no failure or it was at the wrong stage,
  // otherwise it is the exit code for the error's kind.
  int number = RunUnprivileged([&] {
    auto failure = FailureOf([&] { fs_->OpenForReading(file); });
    if (!failure || failure->stage() != FileStage::kRead) return 1;
    return ExitCodeOf(failure->kind());
  });
  EXPECT_EQ(number, ExitCodeOf(ErrorKind::kPermissionDenied));
}

TEST_P(FileSystemContract, UpdateOfUnwritableFileIsWriteStage) {
  std::string file = dir_.WriteFile("locked.txt", "x\n");
  ASSERT_EQ(chmod(dir_.path().c_str(), 0755), 0);
  // At 0444 the file can be read but not written, so the refusal must come at the write stage,
  // both with and without a prior Stat.
  ASSERT_EQ(chmod(file.c_str(), 0444), 0);
  for (bool after_stat : {false, true}) {
    SCOPED_TRACE(after_stat ? "after its stat" : "plain");
    int result = RunUnprivileged([&] {
      auto failure = FailureOf([&] {
        if (after_stat)
          fs_->OpenForUpdateAfterStat(file, *fs_->Stat(file));
        else
          fs_->OpenForUpdate(file);
      });
      if (!failure) return 1;
      // 2 tells a failure at the wrong stage apart from no failure at all (1).
      return failure->stage() == FileStage::kWrite ? ExitCodeOf(failure->kind()) : 2;
    });
    EXPECT_EQ(result, ExitCodeOf(ErrorKind::kPermissionDenied));
  }
}

// A file replaced between the Stat and the open is refused as replaced, or
// opened as the plain call opens it; a pipe in its place is never read.
TEST_P(FileSystemContract, OpeningAfterAStatTakesNothingThatReplacedTheFile) {
  // Reads at most 16 bytes from offset 0; ReadAt returns the number of bytes it read.
  auto read = [](std::unique_ptr<File> opened) {
    char buffer[16];
    return std::string(buffer, opened->ReadAt(0, buffer, sizeof buffer));
  };
  std::string file = dir_.WriteFile("a.txt", "first\n");
  // This one Stat is reused after each replacement, so the open must notice that the file behind
  // the name is no longer the one that was stat'ed.
  FileInfo stat = *fs_->Stat(file);
  EXPECT_EQ(read(fs_->OpenForReadingAfterStat(file, stat)), "first\n");
  EXPECT_EQ(read(fs_->OpenForUpdateAfterStat(file, stat)), "first\n");
  std::string other = dir_.WriteFile("b.txt", "second\n");
  std::string pipe = dir_ / "pipe";
  ASSERT_EQ(mkfifo(pipe.c_str(), 0644), 0);
  for (const std::string& replacement : {other, pipe}) {
    SCOPED_TRACE(replacement);
    // rename puts the replacement in place atomically. The first round moves b.txt onto a.txt, and
    // the second moves the pipe onto it.
    ASSERT_EQ(rename(replacement.c_str(), file.c_str()), 0);
    for (bool update : {false, true}) {
      std::string got;
      auto failure = FailureOf([&] {
        got = read(update ? fs_->OpenForUpdateAfterStat(file, stat)
                          : fs_->OpenForReadingAfterStat(file, stat));
      });
      // Success is allowed only for the regular replacement, and it must then give that file's
      // content; the pipe must always be refused.
      if (!failure) {
        EXPECT_EQ(replacement, other);
        EXPECT_EQ(got, "second\n");
        continue;
      }
      EXPECT_EQ(failure->stage(), FileStage::kRead);
      EXPECT_NE(failure->description().find(file), std::string::npos) << failure->description();
    }
  }
}
#endif

// Each CopyRange appends at the output's current position. "ab" + bytes 2..6 ("23456") + bytes
// 8..9 ("89") + "c" gives "ab2345689c", ten bytes.
TEST_P(FileSystemContract, WritesAndCopiesFollowThePositionAndReadBack) {
  std::string source = dir_.WriteFile("source.txt", "0123456789");
  auto in = fs_->OpenForReading(source);
  std::string path = dir_ / "out.txt";
  auto out = fs_->CreateResultFile(path, nullptr);
  out->Write("ab");
  fs_->CopyRange(*in, 2, 5, *out);
  fs_->CopyRange(*in, 8, 2, *out);
  out->Write("c");
  fs_->NameResultFile(*out, FileSystem::NameMode::kNew);
  out->Close();
  EXPECT_EQ(ReadWholeFile(path), "ab2345689c");

  auto file = fs_->OpenForReading(path);
  char buffer[16];
  EXPECT_EQ(file->ReadAt(0, buffer, sizeof buffer), 10u);
  // A read at offset 10, the end of the file, returns 0.
  EXPECT_EQ(file->ReadAt(10, buffer, sizeof buffer), 0u);
  EXPECT_EQ(file->Info().size, 10u);
  EXPECT_EQ(file->CurrentSize(), 10u);
  EXPECT_EQ(file->Info().kind, FileKind::kRegular);

  auto shorter = FailureOf([&] {
    auto other = fs_->CreateResultFile(dir_ / "other.txt", nullptr);
    // Offset 5 plus length 10 runs past the 10-byte source, so the short read fails at the read
    // stage.
    fs_->CopyRange(*in, 5, 10, *other);
  });
  ASSERT_TRUE(shorter.has_value());
  EXPECT_EQ(shorter->stage(), FileStage::kRead);
}

TEST_P(FileSystemContract, ResultFileCarriesANameOnlyWhenComplete) {
  std::string target = dir_.WriteFile("target.txt", "old");
#ifndef _WIN32
  // POSIX only: permission bits, which a replacement takes from `like`.
  ASSERT_EQ(chmod(target.c_str(), 0640), 0);
#endif
  FileInfo like = *fs_->Stat(target);
  {
    // The result reports the target's path while it is being written, and dropping it unnamed
    // leaves only target.txt in the folder.
    auto abandoned = fs_->CreateResultFile(target, &like);
    EXPECT_EQ(abandoned->path(), target);
    abandoned->Write("half");
  }
  EXPECT_EQ(NamesIn(dir_.path()), std::vector<std::string>{"target.txt"});

  auto result = fs_->CreateResultFile(target, &like);
  result->Write("new");
  // Until NameResultFile runs, the target keeps its old content.
  EXPECT_EQ(ReadWholeFile(target), "old");
  fs_->NameResultFile(*result, FileSystem::NameMode::kReplace);
  result->Close();
  EXPECT_EQ(ReadWholeFile(target), "new");
  // A replacement takes its permissions from `like`; on POSIX that is the 0640 set above.
  EXPECT_EQ(fs_->Stat(target)->permissions, like.permissions);
#ifndef _WIN32
  EXPECT_EQ(fs_->Stat(target)->permissions, 0640u);
#endif

  auto fresh = fs_->CreateResultFile(dir_ / "fresh.txt", nullptr);
  fresh->Write("f");
  // A new result cannot be seen at its name until it is named.
  EXPECT_FALSE(fs_->Stat(dir_ / "fresh.txt").has_value());
  fs_->NameResultFile(*fresh, FileSystem::NameMode::kNew);
  fresh->Close();
  EXPECT_EQ(ReadWholeFile(dir_ / "fresh.txt"), "f");

  // A new result never replaces what appeared at its name meanwhile.
  auto late = fs_->CreateResultFile(dir_ / "late.txt", nullptr);
  late->Write("mine");
  // Another writer creates the name while the result is still unnamed; naming with kNew must then
  // fail with kAlreadyExists.
  dir_.WriteFile("late.txt", "theirs");
  auto failure = FailureOf([&] { fs_->NameResultFile(*late, FileSystem::NameMode::kNew); });
  ASSERT_TRUE(failure.has_value());
  EXPECT_EQ(failure->kind(), ErrorKind::kAlreadyExists);
  EXPECT_NE(failure->description().find(dir_ / "late.txt"), std::string::npos);
  // Dropping the refused result leaves the other writer's file as it was and no temporary name
  // behind.
  late.reset();
  EXPECT_EQ(ReadWholeFile(dir_ / "late.txt"), "theirs");
  EXPECT_EQ(NamesIn(dir_.path()),
            (std::vector<std::string>{"fresh.txt", "late.txt", "target.txt"}));
}

TEST_P(FileSystemContract, ExistingOutputOpensUnchangedAndOnlyAsTheUserMay) {
  std::string file = dir_.WriteFile("out.txt", "xyz");
  // The file is opened without being truncated, so writing "ab" over "xyz" gives "abz".
  auto out = fs_->OpenExistingForWriting(file);
  EXPECT_EQ(ReadWholeFile(file), "xyz");
  out->Write("ab");
  out->Close();
  EXPECT_EQ(ReadWholeFile(file), "abz");

#ifndef _WIN32
  // POSIX only: permission bits and another user (setresuid). On Windows the
  // read-only attribute refuses writing (engine/windows_file_system_test.cpp).
  ASSERT_EQ(chmod(dir_.path().c_str(), 0755), 0);
  ASSERT_EQ(chmod(file.c_str(), 0444), 0);
  int number = RunUnprivileged([&] {
    auto failure = FailureOf([&] { fs_->OpenExistingForWriting(file); });
    if (!failure || failure->stage() != FileStage::kWrite) return 1;
    return ExitCodeOf(failure->kind());
  });
  EXPECT_EQ(number, ExitCodeOf(ErrorKind::kPermissionDenied));
#endif
}

// A new folder takes the permissions asked for, less the umask; whatever is
// already at the name (a link too, even a dangling one) is left alone.
TEST_P(FileSystemContract, CreateFolderMakesOnlyNewFolders) {
#ifndef _WIN32
  // The umask can only be read by setting it, so it is put back at once.
  mode_t umask_now = umask(022);
  umask(umask_now);
#endif
  // With umask 022, for example, 0750 & ~022 stays 0750.
  EXPECT_TRUE(fs_->CreateFolder(dir_ / "new", 0750));
  EXPECT_EQ(fs_->Stat(dir_ / "new")->kind, FileKind::kFolder);
#ifndef _WIN32
  // POSIX only: permission bits and the umask.
  EXPECT_EQ(fs_->Stat(dir_ / "new")->permissions, 0750u & ~umask_now);
#endif

  dir_.MakeFolder("target");
  dir_.WriteFile("file", "x");
  // "new" is now a folder, "target" was already a folder and "file" is a regular file;
  // CreateFolder returns false for each and changes none of them.
  for (const char* name : {"new", "target", "file"}) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(fs_->CreateFolder(dir_ / name, 0755));
  }
  EXPECT_EQ(ReadWholeFile(dir_ / "file"), "x");

#ifndef _WIN32
  // POSIX only: permission bits, as an unprivileged user (setresuid). The
  // folder is closed to its owner too, so an ordinary user's run sees the
  // refusal as well.
  ASSERT_EQ(chmod(dir_.path().c_str(), 0555), 0);
  // At 0555 the folder refuses new entries to every user, its owner included.
  int number = RunUnprivileged([&] {
    auto failure = FailureOf([&] { fs_->CreateFolder(dir_ / "theirs", 0755); });
    if (!failure || failure->stage() != FileStage::kWrite) return 1;
    return ExitCodeOf(failure->kind());
  });
  EXPECT_EQ(number, ExitCodeOf(ErrorKind::kPermissionDenied));
#endif
}

TEST_P(FileSystemContract, CreateFolderLeavesLinksAlone) {
  if (!SymbolicLinksWork(dir_.path())) GTEST_SKIP() << kNoSymbolicLinks;
  std::string target = dir_.MakeFolder("target");
  ASSERT_TRUE(MakeSymbolicLink(target, dir_ / "link"));
  ASSERT_TRUE(MakeSymbolicLink(dir_ / "gone", dir_ / "dangling"));
  for (const char* name : {"link", "dangling"}) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(fs_->CreateFolder(dir_ / name, 0755));
  }
  // Creating at a dangling link's name must not create the link's target.
  EXPECT_FALSE(fs_->Stat(dir_ / "gone").has_value()) << "a dangling link is never followed";
}

#ifndef _WIN32
// POSIX only: sticky folders and other users' links (chown, lchown).
// A link at an output name is followed only when the user made it: another
// user's link is refused in a shared sticky folder and in any other, even
// when that user owns the folder. The user is an unprivileged one, so that
// the own link is not root's.
TEST_P(FileSystemContract, AnotherUsersLinkIsRefusedInAnyFolder) {
  if (!testing_support::CanActAsOtherUsers()) GTEST_SKIP() << testing_support::kNeedsRootReason;
  constexpr uid_t kUser = 65534, kFolderOwner = 65532, kStranger = 65533;
  std::string elsewhere = dir_.WriteFile("elsewhere.txt", "precious\n");
  ASSERT_EQ(chmod(dir_.path().c_str(), 0755), 0);
  ASSERT_EQ(chmod(elsewhere.c_str(), 0666), 0);
  struct Case {
    std::string what;
    mode_t folder_mode;
    uid_t link_owner;
    bool refused;
  };
  // Links placed by another user are refused whether or not the folder is sticky; the user's own
  // link is followed.
  for (const Case& c : {Case{"stranger's link, sticky folder", 01777, kStranger, true},
                        Case{"folder owner's link, sticky folder", 01777, kFolderOwner, true},
                        Case{"own link, sticky folder", 01777, kUser, false},
                        Case{"folder owner's link, plain folder", 0777, kFolderOwner, true},
                        Case{"own link, plain folder", 0777, kUser, false}}) {
    SCOPED_TRACE(c.what);
    std::string shared = dir_.MakeFolder("shared");
    ASSERT_EQ(chmod(shared.c_str(), c.folder_mode), 0);
    ASSERT_EQ(chown(shared.c_str(), kFolderOwner, kFolderOwner), 0);
    std::string link = shared + "/out.txt";
    // The folder is kept between cases, so the previous case's link is removed first.
    unlink(link.c_str());
    ASSERT_EQ(symlink(elsewhere.c_str(), link.c_str()), 0);
    // lchown changes who owns the link itself, not its target.
    ASSERT_EQ(lchown(link.c_str(), c.link_owner, c.link_owner), 0);
    int outcome = RunUnprivileged([&] {
      auto failure = FailureOf([&] { fs_->OpenExistingForWriting(link); });
      // Returns 0 if the open succeeded, 1 if the message is not the exact expected one, otherwise
      // the exit code for the error's kind.
      if (!failure) return 0;
      std::string expected =
          "Cannot write \"" + link + "\": it is a link that another user placed.";
      return failure->description() == expected ? ExitCodeOf(failure->kind()) : 1;
    });
    EXPECT_EQ(outcome, c.refused ? ExitCodeOf(ErrorKind::kPermissionDenied) : 0);
  }
  // No case may have changed the file that the links point to.
  EXPECT_EQ(ReadWholeFile(elsewhere), "precious\n");
}
#endif

TEST_P(FileSystemContract, StatTellsHardLinksAndIdentity) {
  std::string file = dir_.WriteFile("a.txt", "abc");
  ASSERT_TRUE(MakeHardLink(file, dir_ / "hard.txt"));
  auto plain = fs_->Stat(file);
  ASSERT_TRUE(plain);
  EXPECT_FALSE(plain->is_link);
  EXPECT_EQ(plain->size, 3u);
  EXPECT_EQ(fs_->Stat(dir_ / "hard.txt")->identity, plain->identity);
  EXPECT_FALSE(fs_->Stat(dir_ / "none").has_value());
  EXPECT_EQ(fs_->Stat(dir_.path())->kind, FileKind::kFolder);
  // The file now has two names, so it counts two hard links.
  EXPECT_EQ(plain->hard_links, 2u);
  // The test created this file itself, so the implementation must report the runner as its owner.
  EXPECT_TRUE(fs_->OpenExistingForWriting(file)->Info().owned_by_runner);
}

TEST_P(FileSystemContract, StatFollowsSymbolicLinks) {
  if (!SymbolicLinksWork(dir_.path())) GTEST_SKIP() << kNoSymbolicLinks;
  std::string file = dir_.WriteFile("a.txt", "abc");
  auto plain = fs_->Stat(file);
  ASSERT_TRUE(plain);
  ASSERT_TRUE(MakeSymbolicLink(file, dir_ / "soft.txt"));
  ASSERT_TRUE(MakeSymbolicLink("gone", dir_ / "dangling"));
  EXPECT_EQ(fs_->Stat(dir_ / "soft.txt")->identity, plain->identity);
  // Stat reports the target's identity and also marks that it reached the file through a link.
  EXPECT_TRUE(fs_->Stat(dir_ / "soft.txt")->is_link);
  // A link that leads nowhere stats as nothing.
  EXPECT_FALSE(fs_->Stat(dir_ / "dangling").has_value());
}

#ifndef _WIN32
// POSIX only: RLIMIT_FSIZE and SIGXFSZ; Windows has no limit that makes a
// full disk real for one program.
// A full disk, made real with a file-size limit (which gives EFBIG).
TEST_P(FileSystemContract, FileSizeLimitIsDiskFull) {
  std::string source = dir_.WriteFile("big.txt", std::string(8192, 'x'));
  auto in = fs_->OpenForReading(source);
  auto write_out = fs_->CreateResultFile(dir_ / "w.txt", nullptr);
  auto result_out = fs_->CreateResultFile(dir_ / "r.txt", nullptr);

  // With SIGXFSZ ignored, going past the size limit makes the write fail with EFBIG instead of
  // ending the process.
  struct sigaction ignore {
  }, previous{};
  ignore.sa_handler = SIG_IGN;
  sigaction(SIGXFSZ, &ignore, &previous);
  struct rlimit limit, saved;
  getrlimit(RLIMIT_FSIZE, &saved);
  limit = saved;
  // A soft limit of 4096 bytes, half of each 8192-byte write or copy below.
  limit.rlim_cur = 4096;
  setrlimit(RLIMIT_FSIZE, &limit);
  auto write_failure = FailureOf([&] { write_out->Write(std::string(8192, 'y')); });
  auto result_failure = FailureOf([&] { fs_->CopyRange(*in, 0, 8192, *result_out); });
  // The limit and the signal's handling are restored before any ASSERT, which could return early
  // and leave them set.
  setrlimit(RLIMIT_FSIZE, &saved);
  sigaction(SIGXFSZ, &previous, nullptr);

  // Both a plain write and a CopyRange must report a full disk at the write stage.
  for (const auto& failure : {write_failure, result_failure}) {
    ASSERT_TRUE(failure.has_value());
    EXPECT_EQ(failure->kind(), ErrorKind::kDiskFull);
    EXPECT_EQ(failure->stage(), FileStage::kWrite);
  }
  // The report names the output the user knows, never a temporary name.
  EXPECT_NE(result_failure->description().find(dir_ / "r.txt\""), std::string::npos)
      << result_failure->description();
}
#endif

// One instantiation per implementation, each named by ImplementationName.
INSTANTIATE_TEST_SUITE_P(All, FileSystemContract, ::testing::ValuesIn(FileSystemImplementations()),
                         ImplementationName);

}  // namespace
}  // namespace tailsweep
