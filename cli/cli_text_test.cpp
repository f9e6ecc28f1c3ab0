// tailsweep-cli trims text only: a file that is not text is left as it is
// and counted, version-control folders are not walked, and UTF-16 and
// UTF-32 text loses whole code units. Runs the real binary on real files.
#include <gtest/gtest.h>
#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <iterator>
#include <string>
#include <vector>

#include "cli/name_escaping.h"
#include "testsupport/cli_process.h"
#include "testsupport/temp_dir.h"

namespace tailsweep {
namespace {

using namespace std::string_literals;
using Result = CliResult;

// The start of a PNG image, its chunks' lengths full of NUL bytes, ending in
// 0x0A as one binary file in about 128 does.
const std::string kPng =
    "\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\0\x01\0\0\0\x01\x08\x06\0\0\0\x1f\x15\xc4"
    "\x89\0\0\0\nIDATx\x9c\x63\0\x01\0\0\x05\0\x01\x0d\x0a"s;

class CliTextTest : public ::testing::Test {
 protected:
  Result Cli(const std::string& args, const std::string& prefix = "") {
    return RunCli(TAILSWEEP_CLI, args, dir_.path(), prefix);
  }
  std::string Q(const std::string& path) { return ShellQuoted(path); }
  std::string Content(const std::string& relative) { return ReadWholeFile(dir_ / relative); }
  std::string Shown(const std::string& path) { return cli::EscapeName(path); }

  TempDir dir_;
};

// A repository's own files, all ending in a line feed; the objects are
// read-only, as the version-control programs make them. Their content has no
// NUL byte: only the folder rule keeps them whole.
const std::vector<std::pair<std::string, std::string>> kRepositoryFiles = {
    {"tree/.git/HEAD", "ref: refs/heads/main\n"},
    {"tree/.git/objects/3b/18e512dba79e4c8300dd08aeb37f8e728b8dad", "x\x01K\xca\xc9OR\n"},
    {"tree/.git/objects/pack/pack-1.idx", "\xfftOc\n"},
    {"tree/sub/.hg/store/00changelog.i", "changelog\n"},
    {"tree/sub/.svn/entries", "12\n"},
    {"tree/.bzr/branch-format", "Bazaar-NG meta directory, format 1\n"},
};

TEST_F(CliTextTest, BinaryFilesAndRepositoriesAreLeftAsTheyAre) {
  dir_.WriteFile("tree/image.png", kPng);
  dir_.WriteFile("tree/notes.txt", "notes\n");
  dir_.WriteFile("tree/sub/readme.txt", "clean");
  for (const auto& [name, content] : kRepositoryFiles) dir_.WriteFile(name, content);
#ifndef _WIN32
  for (const auto& [name, content] : kRepositoryFiles) {
    if (name.find("/objects/") != std::string::npos) {
      ASSERT_EQ(chmod((dir_ / name).c_str(), 0444), 0);
    }
  }
#endif
  const std::string tree = Q(dir_ / "tree");

  Result trimmed = Cli("-i " + tree);
  EXPECT_EQ(trimmed.status, 0) << trimmed.err;
  EXPECT_EQ(trimmed.out,
            Shown(dir_ / "tree" + NativeSeparators("/notes.txt")) +
                ": 1 byte\n3 files: 1 trimmed, 1 unchanged, 0 failed, 1 left out (not text), 1 "
                "byte removed\n");
  EXPECT_EQ(Content("tree/notes.txt"), "notes");

  Result check = Cli("--check " + tree);
  EXPECT_EQ(check.status, 0) << check.out;
  EXPECT_EQ(check.out,
            "3 files: 0 would be trimmed, 2 unchanged, 0 failed, 1 left out (not text), 0 bytes "
            "would be removed\n");
  Result named = Cli("--check " + Q(dir_ / "tree/image.png"));
  EXPECT_EQ(named.status, 0) << "a file named on the command line follows the same rule";
  EXPECT_EQ(named.out,
            "1 file: 0 would be trimmed, 0 unchanged, 0 failed, 1 left out (not text), 0 bytes "
            "would be removed\n");
  EXPECT_EQ(Content("tree/image.png"), kPng);

  // --vcs-folders walks the repositories' folders (the dry run changes nothing).
  Result walked = Cli("--dry-run --vcs-folders " + tree);
  for (const auto& [name, content] : kRepositoryFiles) {
    // As the walk spells it: "tree" as given, then native separators.
    const std::string found = dir_ / "tree" + NativeSeparators(name.substr(4));
    EXPECT_NE(walked.out.find(Shown(found) + ": 1 byte\n"), std::string::npos) << name << "\n"
                                                                               << walked.out;
  }

  Result binary = Cli("-i --binary " + tree);
  EXPECT_EQ(binary.status, 0) << binary.err;
  EXPECT_EQ(binary.out,
            Shown(dir_ / "tree" + NativeSeparators("/image.png")) +
                ": 2 bytes\n3 files: 1 trimmed, 2 unchanged, 0 failed, 2 bytes removed\n");
  EXPECT_EQ(Content("tree/image.png"), kPng.substr(0, kPng.size() - 2));
  for (const auto& [name, content] : kRepositoryFiles) EXPECT_EQ(Content(name), content) << name;
}

#ifndef _WIN32
// As a user who may not write it, a read-only binary file named on the command
// line is left out, not failed; read-only text still fails as before. POSIX
// only: permission bits and setpriv.
TEST_F(CliTextTest, ReadOnlyBinaryFileIsLeftOutAsAnUnprivilegedUser) {
  std::string image = dir_.WriteFile("image.png", kPng);
  std::string text = dir_.WriteFile("text.txt", "text\n");
  ASSERT_EQ(chmod(dir_.path().c_str(), 0755), 0);
  for (const std::string& file : {image, text}) ASSERT_EQ(chmod(file.c_str(), 0444), 0);
  std::string as_nobody =
      geteuid() == 0 ? "setpriv --reuid=65534 --regid=65534 --clear-groups " : "";

  Result left_out = Cli("-i " + Q(image), as_nobody);
  EXPECT_EQ(left_out.status, 0) << left_out.err;
  EXPECT_EQ(left_out.out,
            "1 file: 0 trimmed, 0 unchanged, 0 failed, 1 left out (not text), 0 bytes removed\n");
  Result failed = Cli("-i " + Q(text), as_nobody);
  EXPECT_EQ(failed.status, 2);
  EXPECT_NE(failed.err.find(Shown(text)), std::string::npos) << failed.err;
  EXPECT_EQ(Content("image.png"), kPng);
  EXPECT_EQ(Content("text.txt"), "text\n");
}
#endif

// Files with a UTF-16 or UTF-32 byte-order mark lose whole CR and LF code
// units in every mode; without a mark, UTF-16 is no text (NUL bytes).
TEST_F(CliTextTest, ByteOrderMarksCountWholeCodeUnitsInEveryMode) {
  struct Case {
    std::string name;
    std::string content;
    std::size_t removed;
  };
  const Case cases[] = {
      {"16le.txt", "\xFF\xFEh\0i\0\r\0\n\0"s, 4},
      {"16be.txt", "\xFE\xFF\0h\0i\0\n"s, 2},
      {"16le-u0d0a.txt", "\xFF\xFEh\0\n\r"s, 0},
      {"16le-odd.txt", "\xFF\xFE\x61\0\n\0\n"s, 0},
      {"32le.txt", "\xFF\xFE\0\0\x61\0\0\0\n\0\0\0"s, 4},
      {"32be.txt", "\0\0\xFE\xFF\0\0\0a\0\0\0\r\0\0\0\n"s, 8},
  };
  std::string files;
  std::string dry_run, check;
  for (const Case& c : cases) {
    std::string path = dir_.WriteFile("src/" + c.name, c.content);
    files += " " + Q(path);
    if (c.removed == 0) continue;
    dry_run +=
        Shown(path) + ": " + std::to_string(c.removed) + (c.removed == 1 ? " byte\n" : " bytes\n");
    check += Shown(path) + "\n";
  }
  files += " " + Q(dir_.WriteFile("src/16le-no-mark.txt", "h\0\n\0"s));

  Result dry = Cli("--dry-run" + files);
  EXPECT_EQ(dry.status, 0) << dry.err;
  EXPECT_EQ(dry.out, dry_run +
                         "7 files: 4 would be trimmed, 2 unchanged, 0 failed, 1 left out (not "
                         "text), 18 bytes would be removed\n");
  Result found = Cli("--check --quiet" + files);
  EXPECT_EQ(found.status, 1);
  EXPECT_EQ(found.out, check);

  dir_.MakeFolder("out");
  Result to = Cli("--to " + Q(dir_ / "out") + files);
  EXPECT_EQ(to.status, 0) << to.err;
  Result in_place = Cli("-i" + files);
  EXPECT_EQ(in_place.status, 0) << in_place.err;
  EXPECT_EQ(in_place.out, dry_run +
                              "7 files: 4 trimmed, 2 unchanged, 0 failed, 1 left out (not "
                              "text), 18 bytes removed\n");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string kept = c.content.substr(0, c.content.size() - c.removed);
    EXPECT_EQ(Content("out/" + c.name), kept);
    EXPECT_EQ(Content("src/" + c.name), kept);
  }
  EXPECT_EQ(Content("src/16le-no-mark.txt"), "h\0\n\0"s);
  EXPECT_EQ(NamesIn(dir_ / "out").size(), std::size(cases)) << "nothing written for no text";
}

}  // namespace
}  // namespace tailsweep
