/*
 * Tests UndoRun on real files in temporary folders. TrimJournaled trims files in place with a
 * RunJournal as witness and reads the finished run back. UndoAll undoes a run, mapping each path
 * to its outcome kind and checking that every reason names its file. The cases cover restoring
 * several kinds of break, a second undo finding every file whole, files changed, replaced, removed
 * or turned into folders or links after the run, an undo stopped half-way, and a run that appended
 * a break.
 */
#include "journal/undo.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>

#include "engine/file_trimming.h"
#include "engine/native_file_system.h"
#include "journal/journal_reader.h"
#include "journal/run_journal.h"
#include "testsupport/links.h"
#include "testsupport/temp_dir.h"

namespace tailsweep::journal {
namespace {

class Undo : public ::testing::Test {
 protected:
  // Trims each file in place as a run with a journal does; returns the run's contents.
  JournalContents TrimJournaled(const std::vector<std::string>& paths) {
    // Zeros for version, user and start time, since Start sets them itself; the empty working
    // folder is filled from the current folder.
    auto journal = RunJournal::Start(journal_.path(), {0, 0, 0, "test", ""});
    for (const std::string& path : paths) {
      MeasuredFile file = MeasuredFile::Open(fs_, path, MeasuredFile::Access::kInPlace);
      file.Witness(*journal);
      file.TrimInPlace(journal.get());
    }
    // Finish appends the totals, so the run read back has an end.
    journal->Finish();
    return ReadRun(journal_.path(), journal->run());
  }

  std::map<std::string, UndoOutcome::Kind> UndoAll(const JournalContents& run,
                                                   bool dry_run = false) {
    std::map<std::string, UndoOutcome::Kind> kinds;
    UndoRun(fs_, run, dry_run, [&](const UndoOutcome& outcome) {
      // A path reported twice keeps only its last kind.
      kinds[outcome.path] = outcome.kind;
      if (!outcome.why.empty()) {
        EXPECT_NE(outcome.why.find(outcome.path), std::string::npos) << outcome.why;
      }
    });
    return kinds;
  }

  NativeFileSystem fs_;
  TempDir dir_;
  TempDir journal_;
};

TEST_F(Undo, PutsBackEveryByteAndChangesNothingTheSecondTime) {
  // Each path maps to its bytes before the run, filled in below from the file itself. many.txt
  // holds 200,000 LFs, more than one 65,536-byte block of the undo, and only.txt is nothing but a
  // break.
  std::map<std::string, std::string> before = {
      {dir_.WriteFile("lf.txt", "a\n\n"), ""},
      {dir_.WriteFile("crlf.txt", "b\r\n\r\n\r\n"), ""},
      {dir_.WriteFile("utf16.txt", std::string("\xff\xfex\0\r\0\n\0", 8)), ""},
      {dir_.WriteFile("many.txt", "c" + std::string(200'000, '\n')), ""},
      {dir_.WriteFile("only.txt", "\r\n"), ""},
  };
  std::vector<std::string> paths;
  for (auto& [path, bytes] : before) {
    bytes = ReadWholeFile(path);
    paths.push_back(path);
  }
  JournalContents run = TrimJournaled(paths);
  // All three CR LF pairs went, leaving "b".
  EXPECT_EQ(ReadWholeFile(dir_ / "crlf.txt"), "b");

  auto dry = UndoAll(run, true);
  EXPECT_EQ(ReadWholeFile(dir_ / "crlf.txt"), "b") << "a dry run writes nothing";
  // A dry run still reports kRestored for every file, though none is written.
  for (auto& [path, bytes] : before) EXPECT_EQ(dry[path], UndoOutcome::Kind::kRestored) << path;

  auto first = UndoAll(run);
  for (auto& [path, bytes] : before) {
    EXPECT_EQ(first[path], UndoOutcome::Kind::kRestored) << path;
    EXPECT_EQ(ReadWholeFile(path), bytes) << path;
  }
  // Each file is now at its size before the run, so UndoRecord returns kWhole and writes nothing.
  auto second = UndoAll(run);
  for (auto& [path, bytes] : before) {
    EXPECT_EQ(second[path], UndoOutcome::Kind::kWhole) << path;
    EXPECT_EQ(ReadWholeFile(path), bytes) << path;
  }
}

TEST_F(Undo, RestoresOnlyTheFilesStillAsTheRunLeftThem) {
  struct Case {
    const char* name;
    std::function<void(const std::string& path)> change;  // empty: left as the run left it
    UndoOutcome::Kind kind;
  };
  TempDir other;
  // Every file starts as "text\r\n\n", 7 bytes, and the run trims it to "text". Appending "more"
  // makes 8 bytes, past the larger size; writing "Z" over the first byte keeps the size but fails
  // the tail checksum; resizing to 2 goes below the shorter size.
  std::vector<Case> cases = {
      {"untouched", nullptr, UndoOutcome::Kind::kRestored},
      {"appended to", [](const std::string& p) { std::ofstream(p, std::ios::app) << "more"; },
       UndoOutcome::Kind::kChanged},
      {"rewritten, same size",
       [](const std::string& p) {
         std::fstream f(p, std::ios::in | std::ios::out);
         f << "Z";
       },
       UndoOutcome::Kind::kChanged},
      {"shortened further", [](const std::string& p) { std::filesystem::resize_file(p, 2); },
       UndoOutcome::Kind::kChanged},
      {"replaced by another file",
       [&](const std::string& p) { std::filesystem::rename(other.WriteFile("new", "text"), p); },
       UndoOutcome::Kind::kSkipped},
      {"removed", [](const std::string& p) { std::filesystem::remove(p); },
       UndoOutcome::Kind::kSkipped},
      {"a folder now",
       [](const std::string& p) {
         std::filesystem::remove(p);
         std::filesystem::create_directory(p);
       },
       UndoOutcome::Kind::kSkipped},
  };
  // Only where symbolic links can be made here; the path becomes a link to the moved original.
  if (testing_support::SymbolicLinksWork(dir_.path()))
    cases.push_back({"a link to itself now",
                     [&](const std::string& p) {
                       std::filesystem::rename(p, p + ".moved");
                       testing_support::MakeSymbolicLink(p + ".moved", p);
                     },
                     UndoOutcome::Kind::kSkipped});
  std::vector<std::string> paths;
  for (std::size_t i = 0; i < cases.size(); ++i)
    paths.push_back(dir_.WriteFile("f" + std::to_string(i), "text\r\n\n"));
  // Every change is made after the run's journal is finished, as edits between a run and its undo
  // would be.
  JournalContents run = TrimJournaled(paths);
  for (std::size_t i = 0; i < cases.size(); ++i)
    if (cases[i].change) cases[i].change(paths[i]);
  auto kinds = UndoAll(run);
  for (std::size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(cases[i].name);
    EXPECT_EQ(kinds[paths[i]], cases[i].kind);
  }
  EXPECT_EQ(ReadWholeFile(paths[0]), "text\r\n\n");
  // The appended file is left exactly as changed, not restored.
  EXPECT_EQ(ReadWholeFile(paths[1]), "textmore");
}

// An undo stopped half-way (a kill between two blocks) leaves a beginning
// of the bytes; the next undo completes it.
TEST_F(Undo, CompletesAnUndoStoppedHalfWay) {
  std::string original = "x" + std::string(300'000, '\n');
  std::string path = dir_.WriteFile("big.txt", original);
  JournalContents run = TrimJournaled({path});
  // A kill during an undo leaves "x" and a beginning of the removed LFs: 70,000 of them here, not
  // a whole number of blocks. The undo then checks those 70,000 against the record and writes the
  // remaining 230,000 from offset 70,001.
  std::filesystem::resize_file(path, 1);
  { std::ofstream(path, std::ios::app | std::ios::binary) << std::string(70'000, '\n'); }
  auto kinds = UndoAll(run);
  EXPECT_EQ(kinds[path], UndoOutcome::Kind::kRestored);
  EXPECT_EQ(ReadWholeFile(path), original);
}

// A change that added bytes (a break appended) is undone by cutting back.
TEST_F(Undo, TakesOffBytesARunAdded) {
  std::string path = dir_.WriteFile("a.txt", "text\n");
  auto file = fs_.OpenForReading(path);
  auto journal = RunJournal::Start(journal_.path(), {0, 0, 0, "test", ""});
  // Size 4, kept 5 and nothing added make size_after 5: an append of the LF already at offset 4,
  // read from the file, with "text" as the tail.
  journal->MakeDurable(journal->Record(*file, path, file->Info().identity, 4, 5));
  journal->Finish();
  file.reset();                           // a file open elsewhere is never written
  std::filesystem::resize_file(path, 5);  // as the run left it: "text\n"
  auto kinds = UndoAll(ReadRun(journal_.path(), journal->run()));
  EXPECT_EQ(kinds[path], UndoOutcome::Kind::kRestored);
  // The undo cuts the file back to its 4 bytes before the run.
  EXPECT_EQ(ReadWholeFile(path), "text");
}

}  // namespace
}  // namespace tailsweep::journal
