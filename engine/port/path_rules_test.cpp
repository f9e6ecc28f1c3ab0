/*
 * Checks the path rules against tables of inputs and expected results, run with the backslash
 * separator, the slash separator or both, whatever the host, so Windows rules are tested on Linux
 * and the reverse. Each TEST loops over its table and adds the input to a failure, by streaming it
 * or with SCOPED_TRACE, so the failing case can be found. Only OutputPathInFolder depends on the
 * host: it takes no separator, so its tables are chosen under _WIN32.
 */
#include "engine/port/path_rules.h"

#include <gtest/gtest.h>

namespace tailsweep {
namespace {

// One input and its expected output, shared by both NormalizePath tables.
struct PathCase {
  const char* in;
  const char* out;
};

TEST(NormalizePath, WindowsSeparators) {
  const PathCase cases[] = {
      {"C:\\\\Docs\\\\a.txt", "C:\\Docs\\a.txt"},
      {"C:\\a\\\\\\b", "C:\\a\\\\b"},    // a run of three becomes two
      {"C:\\a\\\\\\\\b", "C:\\a\\\\b"},  // a run of four becomes two
      {"\\server\\share\\a.txt", "\\\\server\\share\\a.txt"},
      {"\\\\\\\\server\\share", "\\\\server\\share"},
      {"\\\\server\\share\\\\a.txt", "\\\\server\\share\\a.txt"},
      {"", ""},
      {"\\", "\\\\"},
      {"\\\\", "\\\\"},
      {"C:\\plain\\a.txt", "C:\\plain\\a.txt"},
      {"C://a//b", "C://a//b"},  // forward slashes are not separators here
      {"C:\\\\", "C:\\"},
  };
  // One left-to-right pass: in "C:\\a\\\\\\b" the first two backslashes of the run of three become
  // one and the third is copied, leaving two.
  for (const auto& c : cases) EXPECT_EQ(NormalizePath(c.in, '\\'), c.out) << c.in;
}

TEST(NormalizePath, LinuxSeparators) {
  const PathCase cases[] = {
      {"/home//me//a.txt", "/home/me/a.txt"},
      {"//a.txt", "/a.txt"},  // the root joined with "/" and a name
      {"////srv/x", "/srv/x"},
      {"/", "/"},
      {"", ""},
      {"rel//a", "rel/a"},
      {"/a///b", "/a//b"},
      {"/a\\\\b", "/a\\\\b"},  // backslashes are ordinary characters here
  };
  for (const auto& c : cases) EXPECT_EQ(NormalizePath(c.in, '/'), c.out) << c.in;
}

TEST(FileNameOfPath, TakesTheTextAfterTheLastSeparator) {
  EXPECT_EQ(FileNameOfPath("D:\\src\\a.txt", '\\'), "a.txt");
  EXPECT_EQ(FileNameOfPath("a.txt", '\\'), "a.txt");
  EXPECT_EQ(FileNameOfPath("D:\\src\\", '\\'), "");
  EXPECT_EQ(FileNameOfPath("D:\\src/sub/a.txt", '\\'), "a.txt");  // Windows takes "/" too
  EXPECT_EQ(FileNameOfPath("/src/a.txt", '/'), "a.txt");
  EXPECT_EQ(FileNameOfPath("/src/", '/'), "");
  EXPECT_EQ(FileNameOfPath("a\\b.txt", '/'), "a\\b.txt");
  // A drive prefix ends the folder part: "Z:a.txt" is "a.txt" in Z:'s current folder.
  EXPECT_EQ(FileNameOfPath("Z:a.txt", '\\'), "a.txt");
  // "Z:" has no separator, so the name starts after the drive prefix at index 2, the end of the
  // text, giving the empty name.
  EXPECT_EQ(FileNameOfPath("Z:", '\\'), "");
  EXPECT_EQ(FileNameOfPath("Z:a.txt", '/'), "Z:a.txt");  // an ordinary name on Linux
}

// Both separators' rules, on every platform: a root keeps its separator.
TEST(FolderOfPath, KeepsRootsWhole) {
  // Each case carries its own separator, so one table mixes Linux and Windows cases.
  struct Case {
    const char* path;
    char separator;
    const char* folder;
  };
  const Case cases[] = {
      {"/a/b.txt", '/', "/a"},
      {"/b.txt", '/', "/"},
      {"b.txt", '/', "."},
      {"/a/", '/', "/a"},
      {"C:\\data\\a.txt", '\\', "C:\\data"},
      {"C:\\a.txt", '\\', "C:\\"},
      {"C:/data/a.txt", '\\', "C:/data"},
      {"\\\\server\\share\\a.txt", '\\', "\\\\server\\share\\"},
      {"\\a.txt", '\\', "\\"},
      {"a.txt", '\\', "."},
      {"C:\\data/sub\\a.txt", '\\', "C:\\data/sub"},
      {"Z:a.txt", '\\', "Z:"},
      {"Z:a.txt", '/', "."},
  };
  // "/a/" has its last separator at index 2; "/a/" is no root, so that separator is dropped,
  // giving "/a". "C:\\a.txt" cuts to "C:\\", a root, which keeps it.
  for (const auto& c : cases)
    EXPECT_EQ(FolderOfPath(c.path, c.separator), c.folder) << c.path << " with " << c.separator;
}

TEST(JoinPath, PutsOneSeparatorBetweenAndCollapsesNothing) {
  struct Case {
    const char* folder;
    const char* name;
    char separator;
    const char* joined;
  };
  // JoinPath always puts exactly one separator between the parts: a root folder gives a doubled
  // backslash, an empty folder a leading separator.
  const Case cases[] = {
      {"C:\\data", "a.txt", '\\', "C:\\data\\a.txt"},
      {"C:\\", "a.txt", '\\', "C:\\\\a.txt"},
      {"/data", "a.txt", '/', "/data/a.txt"},
      {"", "a.txt", '/', "/a.txt"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.folder) + " " + c.name);
    EXPECT_EQ(JoinPath(c.folder, c.name, c.separator), c.joined);
  }
}

TEST(OutputPathInFolder, JoinsAndNormalises) {
  struct Case {
    const char* folder;
    const char* entry;
    const char* output;
  };
#ifdef _WIN32
  // NormalizePath with '\\' collapses only backslash pairs, so the inserted "/" stays beside a
  // final backslash ("C:\\out\\/a.txt"), and "D:a.txt" contributes only "a.txt".
  const Case cases[] = {
      {"C:\\out", "C:\\src\\a.txt", "C:\\out/a.txt"},
      {"C:\\out\\", "C:\\src/a.txt", "C:\\out\\/a.txt"},
      {"C:\\", "D:a.txt", "C:\\/a.txt"},
      {"\\\\srv\\share\\out", "\\\\srv\\share\\a.txt", "\\\\srv\\share\\out/a.txt"},
      {"out", "a.txt", "out/a.txt"},
  };
#else
  // With '/' the inserted "/" and a final "/" collapse: "/out/" gives "/out//a.txt", then
  // "/out/a.txt"; "/" gives "//a.txt", whose leading run becomes one "/".
  const Case cases[] = {
      {"/out/", "/src/a.txt", "/out/a.txt"},
      {"/out", "/src/a.txt", "/out/a.txt"},
      {"/", "/src/a.txt", "/a.txt"},
      {"/out", "a.txt", "/out/a.txt"},
  };
#endif
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.folder) + " " + c.entry);
    EXPECT_EQ(OutputPathInFolder(c.folder, c.entry), c.output);
  }
}

TEST(WithoutDotSteps, DropsDotStepsAndKeepsDotDot) {
  struct Case {
    const char* in;
    char separator;
    const char* out;
  };
  // Trace of "/./src/.": the empty step before the first "/" is kept with it, "./" is skipped,
  // "src/" is kept and the final "." dropped, leaving "/src/". "." alone gives empty output, so
  // the input comes back unchanged.
  const Case cases[] = {
      {"/src/./b.txt", '/', "/src/b.txt"},
      {"/src/././b.txt", '/', "/src/b.txt"},
      {"/./src/.", '/', "/src/"},
      {"/src/../b.txt", '/', "/src/../b.txt"},
      {"/src/.hidden/..a/.", '/', "/src/.hidden/..a/"},
      {"/src/b.", '/', "/src/b."},
      {"/", '/', "/"},
      {".", '/', "."},
      {"C:\\src\\.\\b.txt", '\\', "C:\\src\\b.txt"},
      {"C:\\src/./b.txt", '\\', "C:\\src/b.txt"},
      {"\\\\server\\share\\.\\b.txt", '\\', "\\\\server\\share\\b.txt"},
      {"\\\\.\\COM1", '\\', "\\\\.\\COM1"},
      {"\\\\?\\C:\\a\\.\\b", '\\', "\\\\?\\C:\\a\\.\\b"},
  };
  for (const Case& c : cases) EXPECT_EQ(WithoutDotSteps(c.in, c.separator), c.out) << c.in;
}

TEST(WithoutFinalSeparators, KeepsRoots) {
  struct Case {
    const char* path;
    char separator;
    const char* trimmed;
  };
  // "//" with '/' pops once and stops at length 1; "\\\\srv\\share\\" pops nothing, since
  // IsRootPath already holds for it.
  const Case cases[] = {
      {"/tmp/x///", '/', "/tmp/x"},
      {"/", '/', "/"},
      {"//", '/', "/"},
      {"x", '/', "x"},
      {"C:\\src\\", '\\', "C:\\src"},
      {"C:\\", '\\', "C:\\"},
      {"C:/src/", '\\', "C:/src"},
      {"\\\\srv\\share\\", '\\', "\\\\srv\\share\\"},
  };
  for (const Case& c : cases) EXPECT_EQ(WithoutFinalSeparators(c.path, c.separator), c.trimmed);
}

TEST(IsRootPath, DriveNetworkAndLinuxRoots) {
  struct Case {
    const char* path;
    char separator;
    bool root;
  };
  // "\\\\\\share" fails because its server name would start at a separator; "\\\\?\\C:" has no
  // separator after its name, so its root length is 0.
  const Case cases[] = {
      {"C:\\", '\\', true},
      {"c:/", '\\', true},
      {"C:", '\\', false},  // the drive's current folder, not its root
      {"C:\\Windows", '\\', false},
      {"\\", '\\', true},
      {"\\\\server\\share", '\\', true},
      {"\\\\server\\share\\", '\\', true},
      {"//server/share/", '\\', true},
      {"\\\\server\\share\\docs", '\\', false},
      {"\\\\server", '\\', false},
      {"\\\\\\share", '\\', false},
      {"\\\\?\\C:\\", '\\', true},
      {"\\\\?\\C:", '\\', false},  // the volume itself
      {"\\\\?\\C:\\out", '\\', false},
      {"\\\\?\\UNC\\server\\share\\", '\\', true},
      {"\\\\?\\UNC\\server", '\\', false},
      {"\\\\?\\Volume{1}\\", '\\', true},
      {"docs", '\\', false},
      {"", '\\', false},
      {"/", '/', true},
      {"///", '/', true},
      {"/home", '/', false},
      {"C:/", '/', false},
      {"", '/', false},
  };
  for (const auto& c : cases) EXPECT_EQ(IsRootPath(c.path, c.separator), c.root) << c.path;
}

TEST(NamesAWindowsDevice, ReservedNamesInAnyCaseWithAnyExtension) {
  struct Case {
    const char* path;
    bool device;
  };
  // "C:\\data\\aux .log" gives the last name "aux .log", cut at '.' to "aux " and trimmed to
  // "aux". "CONSOLE" starts with neither COM nor LPT; in "COM10" the number is two bytes, neither
  // one digit 1 to 9 nor one superscript.
  const Case cases[] = {
      {"CON", true},
      {"C:\\data\\nul", true},
      {"C:\\data\\Nul.txt", true},
      {"C:\\data\\aux .log", true},
      {"C:/data/com1", true},
      {"LPT9.txt", true},
      {"C:PRN", true},
      {"\\\\.\\PhysicalDrive0", true},
      {"NUL:", true},
      {"C:\\data\\COM1:", true},
      {"com1:stream", true},
      {"C:NUL:", true},
      {"COM\xC2\xB9", true},                // COM¹
      {"C:\\data\\lpt\xC2\xB2.txt", true},  // LPT²
      {"LPT\xC2\xB3", true},                // LPT³
      {"COM\xC2\xB9\xC2\xB9", false},
      {"COM\xC2\xB4", false},  // ´, not a superscript digit
      {"LPT\xC2\xB0", false},  // °
      {"NULL:", false},
      {"COM0", false},
      {"COM10", false},
      {"CONSOLE.txt", false},
      {"C:\\NUL\\file.txt", false},  // only the last name decides
      {"nullable.txt", false},
      {"", false},
  };
  for (const auto& c : cases) EXPECT_EQ(NamesAWindowsDevice(c.path, '\\'), c.device) << c.path;
  // With '/' the function returns false before reading any name.
  EXPECT_FALSE(NamesAWindowsDevice("/tmp/CON", '/'));  // an ordinary name on Linux
}

}  // namespace
}  // namespace tailsweep
