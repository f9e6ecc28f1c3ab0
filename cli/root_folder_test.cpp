/*
 * On a file system held in memory, checks that a root given as an argument or as the output folder
 * is refused with --in-place and --to, and not with --check or --no-preserve-root. For each
 * refused row, the whole command is then run. The test expects the trouble exit code, a log
 * holding only lookups, and the one file's content untouched.
 */
#include "cli/root_folder.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "cli/cli_run.h"
#include "testsupport/memory_file_system.h"

namespace tailsweep::cli {
namespace {

// On a disk held in memory, the root is refused before anything is listed,
// read or written; a folder below it and --no-preserve-root are not.
TEST(RootFolder, RefusedBeforeTheRunTouchesAnything) {
  struct Case {
    Mode mode;
    std::string to;
    std::vector<std::string> paths;
    bool preserve_root;
    bool refused;
  };
  // Rows cover "/" and "//", a root after an ordinary argument, and a root given only as the --to
  // folder.
  const Case cases[] = {
      {Mode::kInPlace, "", {"/"}, true, true},
      {Mode::kInPlace, "", {"//"}, true, true},
      {Mode::kInPlace, "", {"/notes", "/"}, true, true},
      {Mode::kTo, "/out", {"/"}, true, true},
      {Mode::kTo, "/", {"/notes/a.txt"}, true, true},
      {Mode::kInPlace, "", {"/notes"}, true, false},
      {Mode::kTo, "/out", {"/notes"}, true, false},
      {Mode::kCheck, "", {"/"}, true, false},
      {Mode::kInPlace, "", {"/"}, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.paths) + " to " + c.to);
    // A fresh disk for each row keeps one row's log and content from reaching the next.
    MemoryFileSystem disk;
    disk.AddFile("/notes/a.txt", "a\n\n");
    Options options;
    options.mode = c.mode;
    options.to_folder = c.to;
    options.paths = c.paths;
    options.preserve_root = c.preserve_root;
    options.jobs = 1;
    std::optional<std::string> refusal = RootFolderRefusal(disk, options);
    EXPECT_EQ(refusal.has_value(), c.refused);
    if (!c.refused) continue;
    EXPECT_NE(refusal->find("--no-preserve-root"), std::string::npos) << *refusal;
    std::FILE* out = std::tmpfile();
    std::FILE* errors = std::tmpfile();
    // The log is cleared after RootFolderRefusal, so only what Run itself does is checked.
    disk.ClearLog();
    EXPECT_EQ(cli::Run(disk, out, errors, options), kExitTrouble);
    // Only lines starting with stat, folder-identity or attributes are allowed, so any listing,
    // reading or writing fails the row.
    for (const std::string& line : disk.log())
      EXPECT_TRUE(line.rfind("stat", 0) == 0 || line.rfind("folder-identity", 0) == 0 ||
                  line.rfind("attributes", 0) == 0)
          << line;
    EXPECT_EQ(disk.ContentOf("/notes/a.txt"), "a\n\n");
    std::fclose(out);
    std::fclose(errors);
  }
}

}  // namespace
}  // namespace tailsweep::cli
