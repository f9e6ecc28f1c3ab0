// Results as they are made: a new output's permissions, nothing partial
// under the output's name, and the plain copy where the kernel cannot copy.
#include <gtest/gtest.h>
#ifndef _WIN32
#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/file_trimming.h"
#include "engine/native_file_system.h"
#include "engine/run_ledger.h"
#include "testsupport/faulty_file_system.h"
#include "testsupport/temp_dir.h"
#ifndef _WIN32
#include "engine/posix/posix_file_system.h"
#include "testsupport/test_privileges.h"
#endif

namespace tailsweep {
namespace {

std::string Replaced(std::string text, const std::string& from, const std::string& to) {
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at))
    text.replace(at, from.size(), to), at += to.size();
  return text;
}

#ifndef _WIN32
// POSIX only, up to the #endif below: the umask, and a mount namespace
// without /proc.

// A new output takes the source's permission bits less the umask, as a copy
// does: never wider than the source, so a private file stays private.
TEST(NewOutputs, TakeTheSourcesPermissionsLessTheUmask) {
  struct Case {
    mode_t source;
    mode_t umask;
    mode_t expected;
  };
  const Case cases[] = {
      {0600, 022, 0600}, {0640, 022, 0640}, {0755, 022, 0755},
      {0444, 022, 0444}, {0666, 077, 0600}, {04755, 022, 0755},  // no set-user-ID on a copy
  };
  TempDir dir;
  for (bool unnamed : {true, false}) {
    PosixFileSystem disk(PosixFileSystem::Options{.unnamed_results = unnamed});
    for (const auto& c : cases) {
      SCOPED_TRACE(std::to_string(c.source) + " under umask " + std::to_string(c.umask) +
                   (unnamed ? ", nameless" : ", hidden name"));
      std::filesystem::remove(dir / "src/a.txt");  // a read-only one refuses an ordinary user
      std::string source = dir.WriteFile("src/a.txt", "x\n");
      ASSERT_EQ(chmod(source.c_str(), c.source), 0);
      std::string output = dir / "out.txt";
      std::filesystem::remove(output);
      mode_t before = umask(c.umask);
      TrimFileInto(disk, source, output);
      umask(before);
      struct stat st;
      ASSERT_EQ(stat(output.c_str(), &st), 0);
      EXPECT_EQ(st.st_mode & 07777, c.expected);
    }
  }
}

// Root names a nameless result from its descriptor, so a system without
// /proc (a chroot, a container) still shows no temporary name at any time.
TEST(NewOutputs, RootNamesANamelessResultWithoutProc) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to hide /proc in a mount namespace";
  TempDir dir;
  std::string source = dir.WriteFile("src/a.txt", std::string(300000, 'x') + "\n");
  std::string out = dir.MakeFolder("out");
  pid_t child = fork();
  if (child == 0) {
    if (unshare(CLONE_NEWNS) != 0 ||
        mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        mount("none", "/proc", "tmpfs", 0, nullptr) != 0)
      _exit(testing_support::kChildSetupFailed);
    NativeFileSystem real;
    FaultyFileSystem watched(real);
    std::vector<std::string> midway;
    watched.midway_through_copy = [&] { midway = NamesIn(out); };
    try {
      TrimFileInto(watched, source, out + "/a.txt");
    } catch (...) {
      _exit(2);
    }
    _exit(midway.empty() && ReadWholeFile(out + "/a.txt") == std::string(300000, 'x') ? 0 : 3);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  if (WEXITSTATUS(status) == testing_support::kChildSetupFailed)
    GTEST_SKIP() << "no mount namespace here";
  EXPECT_EQ(WEXITSTATUS(status), 0);
}
#endif

// Half-way through writing, the output folder shows nothing new under the
// output's name: a new output does not exist yet, a replaced one still holds
// its former content, and no temporary name is visible.
// Written where nothing was found before, an output ends as it ends when it
// is asked about first, whatever came there since: the same files, the same
// refusals.
TEST(NewOutputs, WhereNothingWasEndsAsWhenAskedFirst) {
  struct Case {
    std::string what;
    // Puts something at "out/a.txt" (or nothing), given the source's path.
    std::function<void(const TempDir&, const std::string& source)> arrange;
    bool listed = false;  // what is there is another file of the run's list
  };
  const Case cases[] = {
      {"nothing", [](const TempDir&, const std::string&) {}},
      {"another file",
       [](const TempDir& dir, const std::string&) { dir.WriteFile("out/a.txt", "older\n"); }},
      {"a file of the run's list",
       [](const TempDir& dir, const std::string&) { dir.WriteFile("out/a.txt", "listed\n"); },
       true},
      {"a folder", [](const TempDir& dir, const std::string&) { dir.MakeFolder("out/a.txt"); }},
      {"the source itself",
       [](const TempDir& dir, const std::string& source) {
         std::filesystem::rename(source, dir / "out/a.txt");
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::map<bool, std::string> ends;  // by way of writing: files and refusal
    for (bool ask_first : {true, false}) {
      TempDir dir;
      dir.MakeFolder("out");
      std::string source = dir.WriteFile("src/a.txt", "text\r\n\n");
      c.arrange(dir, source);
      if (!std::filesystem::exists(source)) source = dir / "out/a.txt";
      NativeFileSystem disk;
      RunLedger ledger;
      if (c.listed) ledger.AddSource(disk.Stat(dir / "out/a.txt")->identity, dir / "out/a.txt");
      std::string refusal;
      try {
        MeasuredFile file = MeasuredFile::Open(disk, source, MeasuredFile::Access::kReadOnly);
        auto out = disk.OpenOutputFolder(dir / "out");
        if (ask_first)
          file.WriteKeptTo(*out, "a.txt", &ledger);
        else
          file.WriteKeptToWhereNothingWas(*out, "a.txt", &ledger);
      } catch (const FileError& e) {
        refusal = Replaced(e.description(), dir.path(), "<dir>");
      }
      std::string& end = ends[ask_first];
      for (const std::string& folder : {std::string("src"), std::string("out")})
        for (const std::string& name : NamesIn(dir / folder)) {
          std::string path = dir / (folder + "/" + name);
          end += folder + "/" + name + ": " +
                 (std::filesystem::is_directory(path) ? "folder" : ReadWholeFile(path)) + "\n";
        }
      end += "refusal: " + refusal;
    }
    EXPECT_EQ(ends[false], ends[true]);
  }
}

TEST(ResultNaming, NothingPartialCarriesTheOutputsName) {
  TempDir dir;
  NativeFileSystem real;
  std::string source = dir.WriteFile("src/a.txt", std::string(300000, 'x') + "\n");
  std::string out = dir.MakeFolder("out");
  std::string output = out + "/a.txt";
  for (bool exists : {false, true}) {
    SCOPED_TRACE(exists ? "replacing" : "new output");
    if (exists) dir.WriteFile("out/a.txt", "former");
    FaultyFileSystem watched(real);
    std::vector<std::string> midway_names;
    std::string midway_content;
    watched.midway_through_copy = [&] {
      midway_names = NamesIn(out);
      if (exists) midway_content = ReadWholeFile(output);
    };
    TrimFileInto(watched, source, output);
#ifdef _WIN32
    // Windows has no nameless files: the result grows under a temporary name
    // beside the output, and only that name may show.
    std::erase_if(midway_names,
                  [](const std::string& name) { return name.rfind(".a.txt.tailsweep-", 0) == 0; });
#endif
    EXPECT_EQ(midway_names,
              exists ? std::vector<std::string>{"a.txt"} : std::vector<std::string>{});
    if (exists) {
      EXPECT_EQ(midway_content, "former");
    }
    EXPECT_EQ(ReadWholeFile(output), std::string(300000, 'x'));
    EXPECT_EQ(NamesIn(out), std::vector<std::string>{"a.txt"});
  }
}

// The plain read-and-write copy, used where the kernel cannot copy (another
// kind of file system), moves every byte of a file larger than its buffer.
TEST(PlainCopy, LargeResultIsCopiedWhole) {
  TempDir dir;
  std::string text;
  for (std::size_t i = 0; i < (1u << 18) + 1; ++i) text.push_back(static_cast<char>(i * 7 % 251));
  text.back() = 'z';
  std::string source = dir.WriteFile("src/big.txt", text + "\r\n\n");
  std::string out = dir.MakeFolder("out");
  for (bool exists : {false, true}) {
    SCOPED_TRACE(exists ? "replacing" : "new output");
#ifdef _WIN32
    NativeFileSystem plain;  // copies are always plain there
#else
    PosixFileSystem plain(PosixFileSystem::Options{.unnamed_results = true, .kernel_copy = false});
#endif
    EXPECT_EQ(TrimFileInto(plain, source, out + "/big.txt"), 3u);
    EXPECT_TRUE(ReadWholeFile(out + "/big.txt") == text);
  }
}

#ifndef _WIN32
// The same into a folder on another file system, where the kernel copy
// refuses and the plain copy takes over by itself. POSIX only: /dev/shm.
TEST(PlainCopy, OutputOnAnotherFileSystem) {
  struct stat tmp, shm;
  TempDir dir;
  if (stat(dir.path().c_str(), &tmp) != 0 || stat("/dev/shm", &shm) != 0 ||
      tmp.st_dev == shm.st_dev)
    GTEST_SKIP() << "no second file system at /dev/shm here";
  char pattern[] = "/dev/shm/tailsweep-test-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  std::string out = pattern;
  std::string text(300001, 'q');
  std::string source = dir.WriteFile("big.txt", text + "\n");
  NativeFileSystem disk;
  EXPECT_EQ(TrimFileInto(disk, source, out + "/big.txt"), 1u);
  bool same = ReadWholeFile(out + "/big.txt") == text;
  std::filesystem::remove_all(out);
  EXPECT_TRUE(same);
}
#endif

}  // namespace
}  // namespace tailsweep
