// The course of a run: refused runs, what the window shows, where results go
// in each mode, and the entries that events change meanwhile.
#include "commands/removal_run.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "engine/file_trimming.h"
#include "testsupport/faulty_file_system.h"
#include "testsupport/removal_run_fixture.h"
#ifndef _WIN32
#include "testsupport/test_privileges.h"
#endif
#include "commands/list_editing.h"

namespace tailsweep {
namespace {

namespace fs = std::filesystem;

// Each case resets the host and target, so the run's first event is its one refusal message, and
// the file must keep its bytes whichever check refused it.
TEST_F(RemovalRun, RefusedRunsChangeNothing) {
  std::string file = dir_.WriteFile("a.txt", "x\r\n");
  struct Case {
    std::string name;
    bool has_entry;
    bool overwrite;
    std::string folder;
    std::string message;
  };
  // The first two cases show that an empty list is refused with kNoFilesMessage before the folder
  // box is looked at, even when the box is empty too.
  const Case cases[] = {
      {"empty list", false, true, out_, kNoFilesMessage},
      {"empty list, no folder", false, false, "", kNoFilesMessage},
      {"empty box", true, false, "", kNoFolderMessage},
      {"missing folder", true, false, dir_ / "missing", kNoFolderMessage},
      {"box names a file", true, false, file, kNoFolderMessage},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    host_ = ScriptedHost();
    target_ = ScriptedOutputTarget();
    list_.ClearEntries();
    if (c.has_entry) list_.AppendEntry(file);
    target_.overwrite = c.overwrite;
    target_.folder_text = c.folder;
    Run();
    EXPECT_EQ(Seen(), std::vector<std::string>{"message " + c.message});
    EXPECT_EQ(host_.events[0].style, msgbox::kOkOnly);
    EXPECT_EQ(host_.events[0].title, "");
    EXPECT_EQ(ReadWholeFile(file), "x\r\n");
  }
  // No case may have written into out_, including the first, which names out_ but is refused in
  // overwrite mode.
  EXPECT_TRUE(fs::is_empty(out_));
}

// Progress is the share of entries reached, printed to four places: 1/3 gives 33.3333, 2/3 gives
// 66.6667 and 3/3 gives 100.0000. Each entry's events pass comes before its hourglass (pointer
// 11).
TEST_F(RemovalRun, ProgressForThreeEntriesThenResetBeforeDone) {
  for (const char* name : {"a.txt", "b.txt", "c.txt"})
    list_.AppendEntry(dir_.WriteFile(std::string("src/") + name, "text\n"));
  // A trailing separator in the box still names out_.
  FolderMode(out_ + "/");
  Run();
  const std::vector<std::string> expected = {
      "progress 33.3333",
      "caption Processing: a.txt",
      "events",
      "pointer 11",
      "progress 66.6667",
      "caption Processing: b.txt",
      "events",
      "pointer 11",
      "progress 100.0000",
      "caption Processing: c.txt",
      "events",
      "pointer 11",
      "pointer 0",
      "progress 0.0000",
      "caption Progress Bar",
      "message Done.",
  };
  EXPECT_EQ(Seen(), expected);
  // Beyond the printed text, the stored value for the last entry is exactly 100.0.
  EXPECT_EQ(host_.EventsOf(HostEvent::kProgress)[2].value, 100.0);
  for (const char* name : {"a.txt", "b.txt", "c.txt"})
    EXPECT_EQ(ReadWholeFile(out_ + "/" + name), "text");
  EXPECT_EQ(list_.EntryCount(), 3);  // the list is left as it was
}

TEST_F(RemovalRun, OverwriteModeTrimsInPlaceAndIgnoresTheFolderBox) {
  const std::size_t B = TextBlockSize;
  // first_block is exactly B bytes long, so its closing break sits right at the end of the first
  // block, with text still to follow.
  std::string first_block = "\r\n" + std::string(B - 4, 'a') + "\r\n";
  // long_text is B + (70000 - B - 2) + 2 = 70000 bytes. Only its final "\r\n" is trailing, so
  // 69998 bytes remain, and the breaks at the start and at the block edge are kept.
  std::string long_text = first_block + std::string(70000 - B - 2, 'b') + "\r\n";
  std::string long_file = dir_.WriteFile("long.txt", long_text);
  std::string letter = dir_.WriteFile("x.txt", "x\r\n\r\n");
  std::string empty = dir_.WriteFile("empty.txt", "");
  std::string breaks = dir_.WriteFile("breaks.txt", std::string(B + 5, '\n'));
  for (const auto& path : {long_file, letter, empty, breaks}) list_.AppendEntry(path);
  OverwriteMode();
  // An empty box does not refuse a run in overwrite mode.
  target_.folder_text = "";
  RunSummary summary = Run();
  EXPECT_EQ(ReadWholeFile(long_file), long_text.substr(0, 69998));
  EXPECT_EQ(ReadWholeFile(letter), "x");
  EXPECT_EQ(ReadWholeFile(empty), "");
  EXPECT_EQ(ReadWholeFile(breaks), "");
  EXPECT_EQ(summary.entries_written, 4);
  // The expected bytes are 2 from long.txt, 4 from "x\r\n\r\n", 0 from the empty file and all B +
  // 5 from a file of nothing but breaks, which spans more than one block.
  EXPECT_EQ(summary.bytes_removed, 2 + 4 + 0 + B + 5);
  EXPECT_EQ(host_.PlainMessages(), std::vector<std::string>{kDoneMessage});
}

TEST_F(RemovalRun, FolderModeNamesAndReplacesOutputs) {
  const std::size_t B = TextBlockSize;
  // Only the "\n\r\n" appended for y/long.txt is trailing, so the result is long_text itself, B +
  // 5000 bytes.
  std::string long_text = "\r\n" + std::string(B - 4, 'a') + "\r\n" + std::string(5000, 'b');
  std::string first = dir_.WriteFile("x/a.txt", "first\n");
  std::string second = dir_.WriteFile("y/long.txt", long_text + "\n\r\n");
  std::string empty = dir_.WriteFile("y/empty.txt", "");
  std::string breaks = dir_.WriteFile("y/breaks.txt", "\r\n\r\n");
  dir_.WriteFile("out/breaks.txt", "former content");
  list_ = VectorFileList({first, second, empty, breaks});
  // The three spellings of one folder each run again over the results of the run before. The
  // replacements give no report, and the earlier "former content" of breaks.txt becomes "".
  for (const std::string& box : {out_, out_ + "/", dir_.path() + "//out//"}) {
    SCOPED_TRACE(box);
    FolderMode(box);
    Run();
    EXPECT_EQ(ReadWholeFile(out_ + "/a.txt"), "first");
    EXPECT_EQ(ReadWholeFile(out_ + "/long.txt"), long_text);
    EXPECT_EQ(ReadWholeFile(out_ + "/empty.txt"), "");
    EXPECT_EQ(ReadWholeFile(out_ + "/breaks.txt"), "");
    EXPECT_EQ(ReadWholeFile(first), "first\n");  // sources untouched
    EXPECT_EQ(ReadWholeFile(second), long_text + "\n\r\n");
  }
  EXPECT_EQ(ReportSteps(), std::vector<int>{});
  // After three runs out_ holds only the four results.
  EXPECT_EQ(NamesIn(out_),
            (std::vector<std::string>{"a.txt", "breaks.txt", "empty.txt", "long.txt"}));
}

// Events run once per entry and may remove entries; the run never addresses
// an entry that is gone and never processes a removed one.
TEST_F(RemovalRun, EntriesRemovedWhileEventsRun) {
  struct Case {
    std::string name;
    // on_events gets the list and the 1-based count of event passes. Entries are 1-based too.
    std::function<void(VectorFileList&, int call)> on_events;
    std::vector<std::string> trimmed;
  };
  const Case cases[] = {
      {"current entry removed",
       [](VectorFileList& l, int call) {
         // B is removed in its own events pass, before it is processed. The run skips it and still
         // reaches c and d, which have moved down one place.
         if (call == 2) l.RemoveEntryAt(2);
       },
       {"a", "c", "d"}},
      {"earlier entry removed",
       [](VectorFileList& l, int call) {
         // Removing a, which is already done, does not make the run skip b.
         if (call == 2) l.RemoveEntryAt(1);
       },
       {"a", "b", "c", "d"}},
      {"later entries removed",
       [](VectorFileList& l, int call) {
         if (call == 1) {
           l.RemoveEntryAt(4);
           l.RemoveEntryAt(3);
         }
       },
       {"a", "b"}},
      {"list cleared",
       [](VectorFileList& l, int call) {
         // Clearing the list in the second pass stops the run after a, with no report.
         if (call == 2) l.ClearEntries();
       },
       {"a"}},
      {"one removed each time",
       [](VectorFileList& l, int) { l.RemoveEntryAt(l.EntryCount()); },
       {"a", "b"}},
      {"entry appended",
       [](VectorFileList& l, int call) {
         // The copy of a that is added would find nothing left to trim, so the four trimmed files
         // are the same either way.
         if (call == 1) l.AppendEntry(l.EntryAt(1));
       },
       {"a", "b", "c", "d"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    host_ = ScriptedHost();
    target_ = ScriptedOutputTarget();
    list_.ClearEntries();
    for (const char* name : {"a", "b", "c", "d"})
      list_.AppendEntry(dir_.WriteFile(std::string(name) + ".txt", std::string(name) + "\n"));
    OverwriteMode();
    int calls = 0;
    host_.on_do_events = [&] { c.on_events(list_, ++calls); };
    Run();
    std::vector<std::string> trimmed;
    for (const char* name : {"a", "b", "c", "d"})
      if (ReadWholeFile(dir_ / (std::string(name) + ".txt")) == name) trimmed.push_back(name);
    EXPECT_EQ(trimmed, c.trimmed);
    EXPECT_EQ(ReportSteps(), std::vector<int>{});
    EXPECT_EQ(host_.PlainMessages(), std::vector<std::string>{kDoneMessage});
    // Progress stays within 0..100 while the entry count changes under the run.
    for (const auto& e : host_.EventsOf(HostEvent::kProgress)) {
      EXPECT_GE(e.value, 0.0);
      EXPECT_LE(e.value, 100.0);
    }
  }
}

// "Clear List" clicked while the run lets events through: the run is busy
// from the first entry's hourglass to its end, so only a click in the first
// pass of events (before any hourglass) empties the list; once the run is
// over, the list can be cleared again.
TEST_F(RemovalRun, ClearListDuringTheRunWorksOnlyBeforeTheFirstHourglass) {
  struct Case {
    int clicked_at;  // the pass of events that clicks "Clear List"
    std::vector<std::string> trimmed;
    int entries_left;
  };
  // With the click in pass 1 the list is emptied before a is processed, so nothing is trimmed.
  // With the click in pass 2 it is ignored and both files are trimmed.
  for (const Case& c : {Case{1, {}, 0}, Case{2, {"a", "b"}, 2}}) {
    SCOPED_TRACE(c.clicked_at);
    host_ = ScriptedHost();
    target_ = ScriptedOutputTarget();
    OverwriteMode();
    list_.ClearEntries();
    for (const char* name : {"a", "b"})
      list_.AppendEntry(dir_.WriteFile(std::string(name) + ".txt", std::string(name) + "\n"));
    int calls = 0;
    host_.on_do_events = [&] {
      if (++calls == c.clicked_at) ClearList(host_, busy_, list_);
    };
    Run();
    std::vector<std::string> trimmed;
    for (const char* name : {"a", "b"})
      if (ReadWholeFile(dir_ / (std::string(name) + ".txt")) == name) trimmed.push_back(name);
    EXPECT_EQ(trimmed, c.trimmed);
    EXPECT_EQ(list_.EntryCount(), c.entries_left);
    EXPECT_EQ(host_.PlainMessages(), std::vector<std::string>{kDoneMessage});
    // The run leaves the busy state when it ends, so the ClearList that follows takes effect.
    EXPECT_FALSE(busy_.IsBusy());
    ClearList(host_, busy_, list_);
    EXPECT_EQ(list_.EntryCount(), 0);
  }
}

}  // namespace
}  // namespace tailsweep
