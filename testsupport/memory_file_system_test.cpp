/*
 * Checks the in-memory file system against the rules the command tests rely on: result files stay
 * hidden until named, failures raise FileError with the right stage and change nothing, and a
 * folder lists only its own entries while every call made through the interface lands in the log.
 * Each test builds its tree with AddFile and AddFolder, then inspects it through Exists,
 * ContentOf, Stat and log.
 */
#include "testsupport/memory_file_system.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace tailsweep {
namespace {

using Lines = std::vector<std::string>;

// A result file is invisible until it is named, and naming it new never
// replaces anything; naming it as a replacement puts the new file, with its
// own identity, in place of the old one.
TEST(MemoryFileSystem, AResultFileCarriesItsNameOnlyOnceNamed) {
  MemoryFileSystem fs;
  fs.AddFile("/out/taken", "old");
  FileIdentity old_identity = fs.Stat("/out/taken")->identity;
  // The first name is free and the second already holds "old", so one loop covers both naming
  // modes.
  for (const char* name : {"/out/new", "/out/taken"}) {
    SCOPED_TRACE(name);
    auto result = fs.CreateResultFile(name, nullptr);
    result->Write("new");
    // Before naming, the name exists only where the old file already was, so the written bytes are
    // not visible under it yet.
    EXPECT_EQ(fs.Exists(name), std::string(name) == "/out/taken");
    if (std::string(name) == "/out/taken") {
      // Naming as new over an existing file fails and leaves the old bytes in place.
      EXPECT_THROW(fs.NameResultFile(*result, FileSystem::NameMode::kNew), FileError);
      EXPECT_EQ(fs.ContentOf(name), "old");
      fs.NameResultFile(*result, FileSystem::NameMode::kReplace);
      // After kReplace the file at the name carries the result's identity, not the replaced
      // file's.
      EXPECT_NE(fs.Stat(name)->identity, old_identity);
    } else {
      fs.NameResultFile(*result, FileSystem::NameMode::kNew);
    }
    EXPECT_EQ(fs.ContentOf(name), "new");
  }
}

TEST(MemoryFileSystem, FailuresTellTheStageAndLeaveTheFilesAsTheyWere) {
  MemoryFileSystem fs;
  fs.AddFile("/a/file", "x");
  fs.AddFile("/a/locked", "x");
  fs.AddFolder("/a/sub");
  fs.read_only = {"/a/locked", "/a/sub"};
  struct Case {
    const char* what;
    std::function<void()> call;
    FileStage stage;
  };
  // Each case pairs a failing call with the stage its FileError must name: opening for reading
  // fails at kRead, and any refused write or result file fails at kWrite.
  const Case cases[] = {
      {"reading nothing", [&] { fs.OpenForReading("/a/missing"); }, FileStage::kRead},
      {"reading a folder", [&] { fs.OpenForReading("/a/sub"); }, FileStage::kRead},
      {"a file as a folder", [&] { fs.OpenForReading("/a/file/"); }, FileStage::kRead},
      {"updating a read-only file", [&] { fs.OpenForUpdate("/a/locked"); }, FileStage::kWrite},
      {"writing a read-only file", [&] { fs.OpenExistingForWriting("/a/locked"); },
       FileStage::kWrite},
      {"a result in a read-only folder", [&] { fs.CreateResultFile("/a/sub/r", nullptr); },
       FileStage::kWrite},
      {"a result in a missing folder", [&] { fs.CreateResultFile("/b/r", nullptr); },
       FileStage::kWrite},
      {"a result below a file", [&] { fs.CreateResultFile("/a/file/r", nullptr); },
       FileStage::kWrite},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    try {
      c.call();
      // Reached only when the call returns normally, which counts as a failure of the case.
      ADD_FAILURE() << "no failure";
    } catch (const FileError& e) {
      EXPECT_EQ(e.stage(), c.stage);
    }
  }
  // The refused writes left the locked file's bytes and the read-only folder's entries untouched.
  EXPECT_EQ(fs.ContentOf("/a/locked"), "x");
  EXPECT_FALSE(fs.Exists("/a/sub/r"));
  // OpenFolder reports a file or a missing path as PlatformError, not FileError.
  EXPECT_THROW(fs.OpenFolder("/a/file"), PlatformError);
  EXPECT_THROW(fs.OpenFolder("/a/missing"), PlatformError);
}

TEST(MemoryFileSystem, ListsTheEntriesOfOneFolderAndLogsEveryCall) {
  MemoryFileSystem fs;
  fs.AddFile("/t/a.txt", "");
  fs.AddFile("/t/.hidden", "");
  fs.AddFile("/t/s/deeper.txt", "");
  // "/tt" starts with "/t", so this file shows that listing "/t/" does not take in paths that
  // merely share the prefix.
  fs.AddFile("/tt/beside.txt", "");
  fs.ClearLog();
  auto folder = fs.OpenFolder("/t/");
  Lines names;
  for (const DirectoryEntry& entry : folder->Entries()) names.push_back(entry.name);
  std::sort(names.begin(), names.end());
  // Only direct children are listed: "s" appears, but "s/deeper.txt" does not.
  EXPECT_EQ(names, (Lines{".hidden", "a.txt", "s"}));
  EXPECT_TRUE(folder->SubFolder({"s", EntryKind::kFolder}).has_value());
  EXPECT_FALSE(folder->SubFolder({"a.txt", EntryKind::kFile}).has_value());
  EXPECT_TRUE(FactsOfWord(folder->FileAttributes({".hidden", EntryKind::kFile})).hidden);
  // The folder keeps its final "/" as given, while entry calls log the folder path joined to the
  // entry name.
  EXPECT_EQ(fs.log(), (Lines{"open-folder /t/", "list /t/", "sub-folder /t/s",
                             "sub-folder /t/a.txt", "attributes /t/.hidden"}));
}

}  // namespace
}  // namespace tailsweep
