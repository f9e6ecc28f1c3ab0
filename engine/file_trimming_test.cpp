#include "engine/file_trimming.h"

#include <gtest/gtest.h>
#ifndef _WIN32
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <filesystem>
#include <fstream>
#include <functional>

#include "engine/native_file_system.h"
#include "testsupport/faulty_file_system.h"
#include "testsupport/memory_file_system.h"
#include "testsupport/temp_dir.h"
#ifndef _WIN32
#include "engine/port/platform_error.h"
#include "testsupport/test_privileges.h"
#endif

namespace tailsweep {
namespace {

struct TrimCase {
  std::string name;
  std::string text;
  std::size_t removed;
};

// Texts whose trailing run sits in every position relative to the blocks.
std::vector<TrimCase> TrimCases() {
  const std::size_t B = TextBlockSize;
  std::string first_block = "\r\n" + std::string(B - 4, 'a') + "\r\n";  // breaks at both ends
  return {
      {"letter and breaks", "x\r\n\r\n", 4},
      {"no breaks", "abc", 0},
      {"empty", "", 0},
      {"only breaks", "\r\n\r\n", 4},
      {"inner block breaks stay", first_block + std::string(70000 - B - 2, 'b') + "\n\n", 2},
      {"run fills the tail block", "x" + std::string(B + 100, '\n'), B + 100},
      {"only breaks, several blocks", std::string(2 * B + 7, '\r'), 2 * B + 7},
      {"run starts in the first block", std::string(B - 1, 'z') + std::string(B + 3, '\n'), B + 3},
      {"all byte values", std::string("\0\x0d\xff\x0a\x85 ", 6) + "\r", 1},
      // The tail is read backwards from the end, 4096 bytes and then 65536 at
      // a time: a break just before each read edge must stay.
      {"break before the first read edge",
       std::string(5000, 'a') + "\n" + std::string(4095, 'b') + "\n", 1},
      {"break before the second read edge",
       std::string(5000, 'a') + "\n" + std::string(65535, 'b') + std::string(4097, '\n'), 4097},
      // A run one byte short of a whole read, counted from the end: the
      // letter at the read's start stays, and the break before it is never
      // reached. A run of exactly the whole read goes on into the next one.
      {"run one byte short of the first read", "data\nx" + std::string(4095, '\n'), 4095},
      {"run of exactly the first read", "data\nx" + std::string(4096, '\n'), 4096},
      {"run one byte short of the second read", "data\nx" + std::string(4096 + B - 1, '\n'),
       4096 + B - 1},
      {"run of exactly the second read", "data\nx" + std::string(4096 + B, '\n'), 4096 + B},
  };
}

// A file with a UTF-16 or UTF-32 byte-order mark: its trailing run is counted
// in whole code units of that encoding.
struct Encoding {
  const char* name;
  std::string mark;
  std::size_t unit;
  bool big_endian;
};

const Encoding kEncodings[] = {
    {"UTF-16LE", "\xFF\xFE", 2, false},
    {"UTF-16BE", "\xFE\xFF", 2, true},
    {"UTF-32LE", std::string("\xFF\xFE\0\0", 4), 4, false},
    {"UTF-32BE", std::string("\0\0\xFE\xFF", 4), 4, true},
};

// The mark, then each character of `text` as one code unit.
std::string Encoded(const Encoding& e, const std::u32string& text) {
  std::string bytes = e.mark;
  for (char32_t c : text) {
    for (std::size_t i = 0; i < e.unit; ++i) {
      std::size_t shift = 8 * (e.big_endian ? e.unit - 1 - i : i);
      bytes += static_cast<char>((c >> shift) & 0xFF);
    }
  }
  return bytes;
}

std::vector<TrimCase> CodeUnitCases(const Encoding& e) {
  const std::size_t u = e.unit;
  const std::size_t first_edge = 4096;
  const std::size_t second_edge = first_edge + TextBlockSize;
  // U+0D0A and U+0A0D hold the bytes of CR and LF but are no line breaks: the
  // run stops there, whichever side of a read edge it falls.
  auto breaks_after_stop = [&](std::size_t run_bytes) {
    return Encoded(e, U"a\u0D0A\u0A0D" + std::u32string(run_bytes / u, U'\n'));
  };
  return {
      {"letter and breaks", Encoded(e, U"a\r\n"), 2 * u},
      {"characters made of CR and LF bytes", Encoded(e, U"a\u0D0A\u0A0D"), 0},
      {"only breaks", Encoded(e, U"\r\n\r\n"), 4 * u},
      {"only breaks, several blocks", Encoded(e, std::u32string(70000, U'\r')), 70000 * u},
      {"the mark alone", e.mark, 0},
      // Not a whole number of units: read from the end, the last whole unit
      // would be LF, but the units of the text never line up with it.
      {"a stray byte before the last unit",
       Encoded(e, U"a") + "x" + Encoded(e, U"\n").substr(e.mark.size()), 0},
      {"run ends at the first read edge", breaks_after_stop(first_edge), first_edge},
      {"run ends one unit inside the first read edge", breaks_after_stop(first_edge - u),
       first_edge - u},
      {"run ends one unit past the first read edge", breaks_after_stop(first_edge + u),
       first_edge + u},
      {"run ends at the second read edge", breaks_after_stop(second_edge), second_edge},
      {"run ends one unit inside the second read edge", breaks_after_stop(second_edge - u),
       second_edge - u},
  };
}

// Measuring, trimming into a folder and trimming in place agree on each case,
// and trimming twice changes nothing more.
void ExpectSameResultEveryWay(const std::vector<TrimCase>& cases) {
  TempDir dir;
  NativeFileSystem disk;
  std::string out = dir.MakeFolder("out");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string expected = c.text.substr(0, c.text.size() - c.removed);
    std::string source = dir.WriteFile("src/a.txt", c.text);

    EXPECT_EQ(MeasureTrailingBreaks(disk, source), c.removed);
    EXPECT_EQ(ReadWholeFile(source), c.text);

    EXPECT_EQ(TrimFileInto(disk, source, out + "/a.txt"), c.removed);
    EXPECT_EQ(ReadWholeFile(out + "/a.txt"), expected);
    EXPECT_EQ(ReadWholeFile(source), c.text);

    EXPECT_EQ(TrimFileInPlace(disk, source), c.removed);
    EXPECT_EQ(ReadWholeFile(source), expected);
    EXPECT_EQ(TrimFileInPlace(disk, source), 0u);  // idempotent
  }
  EXPECT_EQ(NamesIn(out), std::vector<std::string>{"a.txt"});
}

TEST(FileTrimming, SameResultMeasuredInPlaceAndIntoAFolder) {
  ExpectSameResultEveryWay(TrimCases());
}

TEST(FileTrimming, ByteOrderMarksCountWholeCodeUnits) {
  for (const Encoding& e : kEncodings) {
    SCOPED_TRACE(e.name);
    ExpectSameResultEveryWay(CodeUnitCases(e));
  }
}

#ifndef _WIN32
// POSIX only: hard and symbolic links made with link() and symlink(). On
// Windows an output that is the source spelled in another case is the same
// file (engine/windows_file_system_test.cpp).
TEST(FileTrimming, OutputThatIsTheSourceIsTrimmedInPlace) {
  TempDir dir;
  NativeFileSystem disk;
  std::string source = dir.WriteFile("a.txt", "keep\r\n\r\n");
  std::string other = dir.WriteFile("other.txt", "other\n");
  ASSERT_EQ(link(source.c_str(), (dir / "hard.txt").c_str()), 0);
  ASSERT_EQ(symlink(source.c_str(), (dir / "soft.txt").c_str()), 0);
  ASSERT_EQ(symlink(other.c_str(), (dir / "to-other.txt").c_str()), 0);

  for (const std::string& output :
       {source, dir / "hard.txt", dir / "soft.txt", dir.path() + "//a.txt"}) {
    SCOPED_TRACE(output);
    dir.WriteFile("a.txt", "keep\r\n\r\n");
    EXPECT_EQ(TrimFileInto(disk, source, output), 4u);
    EXPECT_EQ(ReadWholeFile(source), "keep");
    EXPECT_EQ(ReadWholeFile(dir / "hard.txt"), "keep");  // still one file
  }
  // A link to another file: the result goes into the file it points to.
  dir.WriteFile("a.txt", "keep\r\n\r\n");
  TrimFileInto(disk, source, dir / "to-other.txt");
  EXPECT_EQ(ReadWholeFile(other), "keep");
  EXPECT_TRUE(std::filesystem::is_symlink(dir / "to-other.txt"));
  EXPECT_EQ(ReadWholeFile(source), "keep\r\n\r\n");
}

// Runs `body` in a child process with mounts of its own, which go with it;
// kChildSetupFailed when that cannot be had here.
int RunWithOwnMounts(const std::function<int()>& body) {
  pid_t child = fork();
  if (child == 0) {
    if (unshare(CLONE_NEWNS) != 0 ||
        mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
      _exit(testing_support::kChildSetupFailed);
    _exit(body());
  }
  int status = 0;
  if (child < 0 || waitpid(child, &status, 0) != child) return testing_support::kChildSetupFailed;
  return WIFEXITED(status) ? WEXITSTATUS(status) : testing_support::kChildCrashed;
}

// POSIX only: two tmpfs mounts, whose first files have the same inode
// number. The output on the other file system is another file whatever its
// inode number: it is replaced with the result, and the source stays.
TEST(FileTrimming, OutputOnAnotherFileSystemWithTheSourcesInodeNumberIsAnotherFile) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to mount file systems";
  constexpr int kNoEqualInodes = 40;
  TempDir dir;
  std::string here = dir.MakeFolder("here"), there = dir.MakeFolder("there");
  int code = RunWithOwnMounts([&] {
    for (const std::string& folder : {here, there})
      if (mount("tmpfs", folder.c_str(), "tmpfs", 0, "size=1m") != 0) return 10;
    NativeFileSystem disk;
    std::string source = here + "/a.txt", output = there + "/a.txt";
    std::ofstream(source) << "source\n\n";
    std::ofstream(output) << "former output";
    struct stat s, o;
    if (stat(source.c_str(), &s) != 0 || stat(output.c_str(), &o) != 0) return 11;
    if (s.st_ino != o.st_ino || s.st_dev == o.st_dev) return kNoEqualInodes;
    try {
      if (TrimFileInto(disk, source, output) != 2) return 12;
    } catch (...) {
      return 13;
    }
    if (ReadWholeFile(source) != "source\n\n") return 14;
    return ReadWholeFile(output) == "source" ? 0 : 15;
  });
  if (code == kNoEqualInodes) GTEST_SKIP() << "two tmpfs mounts give unequal inode numbers here";
  // A container, or a chroot whose root is no mount point, has no mounts of its own to give.
  if (code == testing_support::kChildSetupFailed) GTEST_SKIP() << "no mount namespace here";
  EXPECT_EQ(code, 0) << "10: no tmpfs; 14: the source was trimmed";
}

// POSIX only: permission bits. On Windows a replaced output keeps its
// attributes (engine/windows_file_system_test.cpp).
TEST(FileTrimming, ReplacingAnOutputKeepsItsPermissions) {
  TempDir dir;
  NativeFileSystem disk;
  std::string source = dir.WriteFile("src/a.txt", "new\n");
  std::string output = dir.WriteFile("out/a.txt", "former");
  ASSERT_EQ(chmod(output.c_str(), 0604), 0);
  TrimFileInto(disk, source, output);
  EXPECT_EQ(ReadWholeFile(output), "new");
  struct stat st;
  ASSERT_EQ(stat(output.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0604u);
}
#endif

// Faults half-way through: the former output stays, no partial or temporary
// file is left, and the stage tells which side failed.
// Another user's output, which the runner may write: rewritten through the
// file itself (the same file, still hers) when she may read the source;
// refused, naming both, when she may not.
TEST(FileTrimming, AnotherUsersOutputIsRewrittenOnlyWhenSheMayReadTheSource) {
  struct Case {
    std::uint32_t source_mode;
    bool written;
  };
  for (const Case& c : {Case{0644, true}, Case{0640, true}, Case{0600, false}}) {
    SCOPED_TRACE(c.source_mode);
    MemoryFileSystem fs;
    fs.runner = 1000;
    fs.groups_of[1001] = {1001, 1000};
    fs.AddFile("/src/a.txt", "result\n\n");
    fs.NodeAt("/src/a.txt").permissions = c.source_mode;
    fs.AddFile("/out/a.txt", "her former content");
    fs.NodeAt("/out/a.txt").owner = 1001;
    const std::uint64_t former = fs.NodeAt("/out/a.txt").id;
    if (c.written) {
      TrimFileInto(fs, "/src/a.txt", "/out/a.txt");
    } else {
      try {
        TrimFileInto(fs, "/src/a.txt", "/out/a.txt");
        ADD_FAILURE() << "written";
      } catch (const FileError& e) {
        EXPECT_EQ(e.kind(), ErrorKind::kPermissionDenied);
        EXPECT_EQ(e.description(),
                  "Cannot write \"/out/a.txt\": it belongs to another user who may not read "
                  "\"/src/a.txt\".");
      }
    }
    EXPECT_EQ(fs.ContentOf("/out/a.txt"), c.written ? "result" : "her former content");
    EXPECT_EQ(fs.NodeAt("/out/a.txt").id, former);
    EXPECT_EQ(fs.NodeAt("/out/a.txt").owner, 1001u);
  }
}

TEST(FileTrimming, FailuresHalfWayLeaveTheFormerOutput) {
  TempDir dir;
  NativeFileSystem real;
  std::string source = dir.WriteFile("src/a.txt", std::string(200000, 'x') + "\n");
  std::string out = dir.MakeFolder("out");
  struct Case {
    std::string name;
    std::function<void(FaultyFileSystem&)> arm;
    FileStage stage;
  };
  const Case cases[] = {
      {"read error", [](FaultyFileSystem& f) { f.fail_read_at = 100000; }, FileStage::kRead},
      {"write error", [](FaultyFileSystem& f) { f.fail_writes_at = 100000; }, FileStage::kWrite},
      {"naming error", [](FaultyFileSystem& f) { f.fail_naming = true; }, FileStage::kWrite},
  };
  for (const bool output_exists : {true, false}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(c.name + (output_exists ? ", output exists" : ", new output"));
      std::filesystem::remove(out + "/a.txt");
      if (output_exists) dir.WriteFile("out/a.txt", "former");
      FaultyFileSystem faulty(real);
      c.arm(faulty);
      try {
        TrimFileInto(faulty, source, out + "/a.txt");
        ADD_FAILURE() << "no failure";
      } catch (const FileError& e) {
        EXPECT_EQ(e.stage(), c.stage);
      }
      if (output_exists) {
        EXPECT_EQ(ReadWholeFile(out + "/a.txt"), "former");
        EXPECT_EQ(NamesIn(out), std::vector<std::string>{"a.txt"});
      } else {
        EXPECT_EQ(NamesIn(out), std::vector<std::string>{});
      }
    }
  }
  EXPECT_EQ(ReadWholeFile(source).size(), 200001u);

  FaultyFileSystem faulty(real);
  faulty.fail_truncate = true;
  EXPECT_THROW(TrimFileInPlace(faulty, source), FileError);
  EXPECT_EQ(ReadWholeFile(source).size(), 200001u);
}

#ifndef _WIN32
// POSIX only: FIFOs and /dev/null. Windows devices are refused by name
// (engine/windows_file_system_test.cpp).
TEST(FileTrimming, SpecialFilesAreRefusedWithoutOpeningForWriting) {
  TempDir dir;
  NativeFileSystem real;
  std::string pipe = dir / "pipe";
  ASSERT_EQ(mkfifo(pipe.c_str(), 0666), 0);
  std::string folder = dir.MakeFolder("folder");
  std::string file = dir.WriteFile("a.txt", "a\n");
  struct Case {
    std::string name;
    std::function<void(FileSystem&)> action;
    FileStage stage;
  };
  const Case cases[] = {
      {"pipe in place", [&](FileSystem& fs) { TrimFileInPlace(fs, pipe); }, FileStage::kRead},
      {"pipe measured", [&](FileSystem& fs) { MeasureTrailingBreaks(fs, pipe); }, FileStage::kRead},
      {"pipe copied", [&](FileSystem& fs) { TrimFileInto(fs, pipe, dir / "x"); }, FileStage::kRead},
      {"folder in place", [&](FileSystem& fs) { TrimFileInPlace(fs, folder); }, FileStage::kRead},
      {"device in place", [&](FileSystem& fs) { TrimFileInPlace(fs, "/dev/null"); },
       FileStage::kRead},
      {"output is a pipe", [&](FileSystem& fs) { TrimFileInto(fs, file, pipe); },
       FileStage::kWrite},
      {"output is a folder", [&](FileSystem& fs) { TrimFileInto(fs, file, folder); },
       FileStage::kWrite},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FaultyFileSystem counting(real);
    try {
      c.action(counting);
      ADD_FAILURE() << "not refused";
    } catch (const FileError& e) {
      EXPECT_EQ(e.stage(), c.stage);
      EXPECT_NE(e.description().find(": it is "), std::string::npos) << e.description();
    }
    EXPECT_EQ(counting.opened_for_writing.load(), 0);
  }
  EXPECT_EQ(ReadWholeFile(file), "a\n");
}

// POSIX only: the immutable flag and an unprivileged user. On Windows a
// read-only file is the case (engine/windows_file_system_test.cpp).
TEST(FileTrimming, ImmutableFileInPlaceIsAWriteFailureAndUnchanged) {
  TempDir dir;
  NativeFileSystem disk;
  std::string file = dir.WriteFile("locked.txt", "x\r\n");
  testing_support::ImmutableFile immutable(file);
  if (!immutable.ok()) {
    ASSERT_EQ(chmod(dir.path().c_str(), 0755), 0);
    ASSERT_EQ(chmod(file.c_str(), 0444), 0);
  }
  auto attempt = [&] {
    try {
      TrimFileInPlace(disk, file);
    } catch (const FileError& e) {
      return e.stage() == FileStage::kWrite ? testing_support::ExitCodeOf(e.kind()) : 1;
    }
    return 2;
  };
  int result = immutable.ok() ? attempt() : testing_support::RunUnprivileged(attempt);
  EXPECT_EQ(result, testing_support::ExitCodeOf(ErrorKind::kPermissionDenied));
  EXPECT_EQ(MeasureTrailingBreaks(disk, file), 2u);
}
#endif

}  // namespace
}  // namespace tailsweep
