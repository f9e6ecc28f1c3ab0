#include "commands/removal_run.h"

#include <gtest/gtest.h>
#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <optional>

#include "commands/error_report.h"
#include "commands/list_editing.h"
#include "engine/file_trimming.h"
#include "engine/native_file_system.h"
#include "testsupport/faulty_file_system.h"
#include "testsupport/memory_file_system.h"
#include "testsupport/scripted_host.h"
#include "testsupport/scripted_output_target.h"
#include "testsupport/temp_dir.h"
#ifndef _WIN32
#include "testsupport/test_privileges.h"
#endif

namespace tailsweep {
namespace {

namespace fs = std::filesystem;

class RemovalRun : public ::testing::Test {
 protected:
  RemovalRun() { out_ = dir_.MakeFolder("out"); }

  void FolderMode(const std::string& folder) {
    target_.overwrite = false;
    target_.folder_text = folder;
  }
  void OverwriteMode() { target_.overwrite = true; }

  RunSummary Run() { return StartRemoving(Window(), busy_, disk_, list_); }

  // The step numbers of the error reports, in order; every report is the
  // run's, and shows its record's text.
  std::vector<int> ReportSteps() const {
    std::vector<int> steps;
    std::vector<std::string> texts;
    for (const FailureRecord& failure : host_.failures) {
      EXPECT_EQ(failure.command, Command::kStartRemoving);
      steps.push_back(failure.step);
      texts.push_back(ReportTextOf(failure));
    }
    EXPECT_EQ(host_.Reports(), texts);
    return steps;
  }

  // The kinds of the reported failures, in order.
  std::vector<std::optional<ErrorKind>> ReportKinds() const {
    std::vector<std::optional<ErrorKind>> kinds;
    for (const FailureRecord& failure : host_.failures) kinds.push_back(failure.kind);
    return kinds;
  }

  // What the user saw, one line per event (reports show as "report").
  std::vector<std::string> Seen() const {
    std::vector<std::string> seen;
    for (const auto& e : host_.events) {
      char number[32];
      std::snprintf(number, sizeof number, "%.4f", e.value);
      switch (e.kind) {
        case HostEvent::kMessage:
          seen.push_back(e.title == kErrorReportTitle ? "report" : "message " + e.text);
          break;
        case HostEvent::kProgress:
          seen.push_back(std::string("progress ") + number);
          break;
        case HostEvent::kCaption:
          seen.push_back("caption " + e.text);
          break;
        case HostEvent::kPointer:
          seen.push_back("pointer " + e.text);
          break;
        case HostEvent::kDoEvents:
          seen.push_back("events");
          break;
        default:
          seen.push_back("other " + e.text);
      }
    }
    return seen;
  }

  RunWindow Window() { return {host_, host_, host_, host_, target_}; }

  TempDir dir_;
  std::string out_;
  ScriptedHost host_;
  ScriptedOutputTarget target_;
  BusyState busy_;
  NativeFileSystem disk_;
  VectorFileList list_;
};

TEST_F(RemovalRun, RefusedRunsChangeNothing) {
  std::string file = dir_.WriteFile("a.txt", "x\r\n");
  struct Case {
    std::string name;
    bool has_entry;
    bool overwrite;
    std::string folder;
    std::string message;
  };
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
  EXPECT_TRUE(fs::is_empty(out_));
}

TEST_F(RemovalRun, ProgressForThreeEntriesThenResetBeforeDone) {
  for (const char* name : {"a.txt", "b.txt", "c.txt"})
    list_.AppendEntry(dir_.WriteFile(std::string("src/") + name, "text\n"));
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
  EXPECT_EQ(host_.EventsOf(HostEvent::kProgress)[2].value, 100.0);
  for (const char* name : {"a.txt", "b.txt", "c.txt"})
    EXPECT_EQ(ReadWholeFile(out_ + "/" + name), "text");
  EXPECT_EQ(list_.EntryCount(), 3);  // the list is left as it was
}

TEST_F(RemovalRun, OverwriteModeTrimsInPlaceAndIgnoresTheFolderBox) {
  const std::size_t B = TextBlockSize;
  std::string first_block = "\r\n" + std::string(B - 4, 'a') + "\r\n";
  std::string long_text = first_block + std::string(70000 - B - 2, 'b') + "\r\n";
  std::string long_file = dir_.WriteFile("long.txt", long_text);
  std::string letter = dir_.WriteFile("x.txt", "x\r\n\r\n");
  std::string empty = dir_.WriteFile("empty.txt", "");
  std::string breaks = dir_.WriteFile("breaks.txt", std::string(B + 5, '\n'));
  for (const auto& path : {long_file, letter, empty, breaks}) list_.AppendEntry(path);
  OverwriteMode();
  target_.folder_text = "";
  RunSummary summary = Run();
  EXPECT_EQ(ReadWholeFile(long_file), long_text.substr(0, 69998));
  EXPECT_EQ(ReadWholeFile(letter), "x");
  EXPECT_EQ(ReadWholeFile(empty), "");
  EXPECT_EQ(ReadWholeFile(breaks), "");
  EXPECT_EQ(summary.entries_written, 4);
  EXPECT_EQ(summary.bytes_removed, 2 + 4 + 0 + B + 5);
  EXPECT_EQ(host_.PlainMessages(), std::vector<std::string>{kDoneMessage});
}

TEST_F(RemovalRun, FolderModeNamesAndReplacesOutputs) {
  const std::size_t B = TextBlockSize;
  std::string long_text = "\r\n" + std::string(B - 4, 'a') + "\r\n" + std::string(5000, 'b');
  std::string first = dir_.WriteFile("x/a.txt", "first\n");
  std::string second = dir_.WriteFile("y/long.txt", long_text + "\n\r\n");
  std::string empty = dir_.WriteFile("y/empty.txt", "");
  std::string breaks = dir_.WriteFile("y/breaks.txt", "\r\n\r\n");
  dir_.WriteFile("out/breaks.txt", "former content");
  list_ = VectorFileList({first, second, empty, breaks});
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
  EXPECT_EQ(NamesIn(out_),
            (std::vector<std::string>{"a.txt", "breaks.txt", "empty.txt", "long.txt"}));
}

// A result never replaces a file of the same run: another entry's source
// (the output folder holds a source) or a result written earlier (two
// entries of the same name). The entry is reported at step 134, naming both
// paths, and the run goes on.
TEST_F(RemovalRun, ResultsNeverReplaceFilesOfTheSameRun) {
  struct Case {
    std::string name;
    std::vector<std::string> entries;  // relative to the test folder
    std::string folder;
    std::map<std::string, std::string> expected;  // file -> content after the run
    std::vector<std::string> reported;            // paths the one report names
  };
  const Case cases[] = {
      {"source in the output folder first",
       {"d/readme.txt", "d/sub/readme.txt"},
       "d",
       {{"d/readme.txt", "top"}, {"d/sub/readme.txt", "sub\n"}},
       {"d/readme.txt", "d/sub/readme.txt"}},
      {"source in the output folder last",
       {"d/sub/readme.txt", "d/readme.txt"},
       "d",
       {{"d/readme.txt", "top"}, {"d/sub/readme.txt", "sub\n"}},
       {"d/readme.txt", "d/sub/readme.txt"}},
      {"two entries of the same name",
       {"x/readme.txt", "y/readme.txt"},
       "out",
       {{"out/readme.txt", "from x"}},
       {"out/readme.txt", "x/readme.txt", "y/readme.txt"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    host_ = ScriptedHost();
    target_ = ScriptedOutputTarget();
    dir_.WriteFile("d/readme.txt", "top\n");
    dir_.WriteFile("d/sub/readme.txt", "sub\n");
    dir_.WriteFile("x/readme.txt", "from x\n");
    dir_.WriteFile("y/readme.txt", "from y\n");
    fs::remove(out_ + "/readme.txt");
    list_.ClearEntries();
    for (const auto& entry : c.entries) list_.AppendEntry(dir_ / entry);
    FolderMode(dir_ / c.folder);
    RunSummary summary = Run();
    for (const auto& [file, content] : c.expected)
      EXPECT_EQ(ReadWholeFile(dir_ / file), content) << file;
    EXPECT_EQ(ReportSteps(), std::vector<int>{134});
    for (const auto& path : c.reported)
      EXPECT_NE(host_.Reports().at(0).find(dir_ / path), std::string::npos) << path;
    EXPECT_EQ(summary.entries_written, 1);
    EXPECT_EQ(host_.PlainMessages(), std::vector<std::string>{kDoneMessage});
  }

  // The same file listed twice writes the same result twice: no report.
  host_ = ScriptedHost();
  target_ = ScriptedOutputTarget();
  list_ = VectorFileList({dir_ / "x/readme.txt", dir_ / "x/readme.txt"});
  FolderMode(out_);
  Run();
  EXPECT_EQ(ReportSteps(), std::vector<int>{});
  EXPECT_EQ(ReadWholeFile(out_ + "/readme.txt"), "from x");
}

// The folder box emptied while the run lets events through, at the first
// entry or at a later one: from there on every entry is reported at step 134,
// and nothing is written outside a folder the user named (an empty box must
// not become the root folder).
TEST_F(RemovalRun, FolderBoxEmptiedDuringTheRunWritesNothingElsewhere) {
  const std::string unique = "tailsweep-emptied-box-" + std::to_string(getpid());
  const std::vector<std::string> names = {unique + "-1.txt", unique + "-2.txt"};
  list_ = VectorFileList(
      {dir_.WriteFile("src/" + names[0], "1\n"), dir_.WriteFile("src/" + names[1], "2\n")});
  for (int emptied_at : {1, 2}) {  // the entry whose pending events empty the box
    SCOPED_TRACE(emptied_at);
    host_ = ScriptedHost();
    target_ = ScriptedOutputTarget();
    FolderMode(out_);
    for (const std::string& name : names) fs::remove(out_ + "/" + name);
    int events = 0;
    host_.on_do_events = [&] {
      if (++events == emptied_at) target_.folder_text = "";
    };
    Run();
    std::vector<std::string> reported;  // the entries each report names
    for (int entry = 1; entry <= 2; ++entry) {
      const std::string& name = names[entry - 1];
      EXPECT_FALSE(fs::exists("/" + name)) << name;
      std::error_code ignored;
      fs::remove("/" + name, ignored);  // should it have been written there after all
      EXPECT_EQ(fs::exists(out_ + "/" + name), entry < emptied_at) << name;
      if (entry >= emptied_at) reported.push_back(list_.EntryAt(entry));
    }
    EXPECT_EQ(ReportSteps(), std::vector<int>(reported.size(), 134));
    for (std::size_t i = 0; i < reported.size() && i < host_.Reports().size(); ++i)
      EXPECT_NE(host_.Reports()[i].find(reported[i]), std::string::npos) << reported[i];
    EXPECT_EQ(host_.PlainMessages(), std::vector<std::string>{kDoneMessage});
  }
}

#ifndef _WIN32
// POSIX only: the layer that holds output folders open.
// The output folder renamed away while a result is written, with a link to
// another folder put in its place: the result goes into the folder that was
// opened for it, never through the link.
TEST_F(RemovalRun, OutputFolderSwappedWhileWritingKeepsTheResult) {
  list_ = VectorFileList({dir_.WriteFile("src/a.txt", std::string(100000, 'a') + "\n")});
  std::string elsewhere = dir_.MakeFolder("elsewhere");
  FolderMode(out_);
  NativeFileSystem real;
  FaultyFileSystem swapping(real);
  swapping.midway_through_copy = [&] {
    fs::rename(out_, dir_ / "moved");
    fs::create_directory_symlink(elsewhere, out_);
  };
  StartRemoving(Window(), busy_, swapping, list_);
  EXPECT_EQ(ReportSteps(), std::vector<int>{});
  EXPECT_TRUE(NamesIn(elsewhere).empty());
  EXPECT_EQ(ReadWholeFile(dir_ / "moved/a.txt"), std::string(100000, 'a'));
}
#endif

#ifndef _WIN32
// POSIX only: permission bits and an unprivileged user.
// An output the user may not write is reported at step 134 and keeps its
// content; the run goes on to "Done.".
TEST_F(RemovalRun, ReadOnlyOutputReportsStep134AndTheRunGoesOn) {
  std::string locked_source = dir_.WriteFile("src/locked.txt", "new\r\n");
  std::string next = dir_.WriteFile("src/next.txt", "next\n");
  std::string locked_output = dir_.WriteFile("out/locked.txt", "former");
  ASSERT_EQ(chmod(locked_output.c_str(), 0444), 0);
  list_ = VectorFileList({locked_source, next});
  FolderMode(out_);
  if (geteuid() == 0) {
    for (const auto& path : {dir_.path(), dir_ / "src", out_})
      ASSERT_EQ(chmod(path.c_str(), 0777), 0);
    ASSERT_EQ(chown(locked_output.c_str(), 65534, 65534), 0);
  }
  int code = testing_support::RunUnprivileged([&] {
    Run();
    bool seen = ReportSteps() == std::vector<int>{134} &&
                host_.Reports().at(0).find(locked_output) != std::string::npos &&
                host_.PlainMessages() == std::vector<std::string>{kDoneMessage};
    return seen ? 0 : 1;
  });
  EXPECT_EQ(code, 0);
  EXPECT_EQ(ReadWholeFile(locked_output), "former");
  EXPECT_EQ(ReadWholeFile(out_ + "/next.txt"), "next");
}
#endif

#ifndef _WIN32
// POSIX only: a hard link made with link(); on Windows the same file spelled
// in another case is the case (engine/windows_file_system_test.cpp).
TEST_F(RemovalRun, OutputThatIsTheSourceIsTrimmedInPlace) {
  std::string source = dir_.WriteFile("src/a.txt", "same\r\n");
  std::string linked = dir_.WriteFile("src/b.txt", "linked\n\n");
  ASSERT_EQ(link(linked.c_str(), (out_ + "/b.txt").c_str()), 0);
  list_ = VectorFileList({source});
  FolderMode(dir_ / "src");
  Run();
  EXPECT_EQ(ReadWholeFile(source), "same");
  list_ = VectorFileList({linked});
  FolderMode(out_);
  Run();
  EXPECT_EQ(ReadWholeFile(linked), "linked");
  EXPECT_EQ(ReadWholeFile(out_ + "/b.txt"), "linked");
  EXPECT_EQ(ReportSteps(), std::vector<int>{});
}
#endif

#ifndef _WIN32
// POSIX only: a FIFO.
TEST_F(RemovalRun, FilesThatCannotBeReadReportStep116AndTheRunGoesOn) {
  std::string pipe = dir_ / "pipe.txt";
  ASSERT_EQ(mkfifo(pipe.c_str(), 0666), 0);
  std::string deleted = dir_.WriteFile("deleted.txt", "gone\n");
  list_ = VectorFileList(
      {deleted, dir_.MakeFolder("folder.txt"), pipe, dir_.WriteFile("good.txt", "good\n")});
  ASSERT_EQ(unlink(deleted.c_str()), 0);
  for (bool overwrite : {false, true}) {
    SCOPED_TRACE(overwrite);
    host_ = ScriptedHost();
    target_ = ScriptedOutputTarget();
    target_.overwrite = overwrite;
    target_.folder_text = out_;
    RunSummary summary = Run();
    EXPECT_EQ(ReportSteps(), (std::vector<int>{116, 116, 116}));
    EXPECT_EQ(ReportKinds(),
              (std::vector<std::optional<ErrorKind>>{ErrorKind::kNotFound, ErrorKind::kNotFound,
                                                     ErrorKind::kNotRegularFile}));
    auto reports = host_.Reports();
    ASSERT_EQ(reports.size(), 3u);
    EXPECT_NE(reports[0].find(deleted), std::string::npos);
    EXPECT_NE(reports[1].find("it is a folder"), std::string::npos);
    EXPECT_NE(reports[2].find("it is a pipe"), std::string::npos);
    EXPECT_EQ(summary.entries_written, 1);
    EXPECT_EQ(host_.PlainMessages(), std::vector<std::string>{kDoneMessage});
  }
  EXPECT_EQ(ReadWholeFile(out_ + "/good.txt"), "good");
  EXPECT_EQ(ReadWholeFile(dir_ / "good.txt"), "good");
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(out_)) names.push_back(entry.path().filename());
  EXPECT_EQ(names, std::vector<std::string>{"good.txt"});
}
#endif

#ifndef _WIN32
// POSIX only: the immutable flag and an unprivileged user.
TEST_F(RemovalRun, ReadOnlyFileInOverwriteModeReportsStep128AndStaysUnchanged) {
  std::string locked = dir_.WriteFile("locked.txt", "x\r\n");
  std::string next = dir_.WriteFile("next.txt", "y\r\n");
  list_ = VectorFileList({locked, next});
  OverwriteMode();
  testing_support::ImmutableFile immutable(locked);
  std::vector<int> steps;
  if (immutable.ok()) {
    Run();
    steps = ReportSteps();
  } else {
    // Without the immutable flag, run as a user the permission bits bind.
    ASSERT_EQ(chmod(dir_.path().c_str(), 0777), 0);
    ASSERT_EQ(chmod(locked.c_str(), 0444), 0);
    ASSERT_EQ(chmod(next.c_str(), 0666), 0);
    int code = testing_support::RunUnprivileged([&] {
      Run();
      auto found = ReportSteps();
      return found == std::vector<int>{128} ? 0 : 1;
    });
    ASSERT_EQ(code, 0);
    steps = {128};
  }
  EXPECT_EQ(steps, std::vector<int>{128});
  EXPECT_EQ(ReadWholeFile(locked), "x\r\n");
  EXPECT_EQ(ReadWholeFile(next), "y");
}

// A file another program holds open is never cut: step 128, named, unchanged.
TEST_F(RemovalRun, FileOpenElsewhereInOverwriteModeReportsStep128AndStaysUnchanged) {
  std::string log = dir_.WriteFile("log.txt", "x\r\n");
  std::string next = dir_.WriteFile("next.txt", "y\r\n");
  list_ = VectorFileList({log, next});
  OverwriteMode();
  int viewer = open(log.c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(viewer, 0);
  Run();
  close(viewer);
  EXPECT_EQ(ReportSteps(), std::vector<int>{128});
  EXPECT_EQ(ReportKinds(), std::vector<std::optional<ErrorKind>>{ErrorKind::kPermissionDenied});
  ASSERT_EQ(host_.Reports().size(), 1u);
  EXPECT_NE(host_.Reports()[0].find("\"" + log + "\": another program has it open."),
            std::string::npos);
  EXPECT_EQ(ReadWholeFile(log), "x\r\n");
  EXPECT_EQ(ReadWholeFile(next), "y");
}
#endif

TEST_F(RemovalRun, WriteFailuresReportStep134AndKeepTheFormerOutput) {
  std::string first = dir_.WriteFile("src/a.txt", std::string(100000, 'a') + "\n");
  std::string second = dir_.WriteFile("src/b.txt", "b\n");
  dir_.WriteFile("out/a.txt", "former");
  list_ = VectorFileList({first, second});
  FolderMode(out_);

  NativeFileSystem real;
  FaultyFileSystem faulty(real);
  faulty.fail_writes_at = 50000;
  StartRemoving(Window(), busy_, faulty, list_);
  EXPECT_EQ(ReportSteps(), std::vector<int>{134});
  EXPECT_EQ(ReportKinds(), std::vector<std::optional<ErrorKind>>{ErrorKind::kDiskFull});
  EXPECT_EQ(ReadWholeFile(out_ + "/a.txt"), "former");
  EXPECT_EQ(ReadWholeFile(out_ + "/b.txt"), "b");

  // A read error half-way through the copy is a read failure.
  host_ = ScriptedHost();
  target_ = ScriptedOutputTarget();
  FolderMode(out_);
  FaultyFileSystem bad_disk(real);
  bad_disk.fail_read_at = 50000;
  StartRemoving(Window(), busy_, bad_disk, list_);
  EXPECT_EQ(ReportSteps(), std::vector<int>{116});
  EXPECT_EQ(ReadWholeFile(out_ + "/a.txt"), "former");

  // The output folder vanishes while events run, before the first write.
  host_ = ScriptedHost();
  target_ = ScriptedOutputTarget();
  FolderMode(out_);
  host_.on_do_events = [&] { fs::remove_all(out_); };
  Run();
  EXPECT_EQ(ReportSteps(), (std::vector<int>{134, 134}));
  EXPECT_EQ(ReportKinds(), (std::vector<std::optional<ErrorKind>>{ErrorKind::kPathNotFound,
                                                                  ErrorKind::kPathNotFound}));
  EXPECT_NE(host_.Reports()[0].find("does not exist"), std::string::npos);
  EXPECT_EQ(host_.PlainMessages(), std::vector<std::string>{kDoneMessage});
}

// Events run once per entry and may remove entries; the run never addresses
// an entry that is gone and never processes a removed one.
TEST_F(RemovalRun, EntriesRemovedWhileEventsRun) {
  struct Case {
    std::string name;
    std::function<void(VectorFileList&, int call)> on_events;
    std::vector<std::string> trimmed;
  };
  const Case cases[] = {
      {"current entry removed",
       [](VectorFileList& l, int call) {
         if (call == 2) l.RemoveEntryAt(2);
       },
       {"a", "c", "d"}},
      {"earlier entry removed",
       [](VectorFileList& l, int call) {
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
         if (call == 2) l.ClearEntries();
       },
       {"a"}},
      {"one removed each time",
       [](VectorFileList& l, int) { l.RemoveEntryAt(l.EntryCount()); },
       {"a", "b"}},
      {"entry appended",
       [](VectorFileList& l, int call) {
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
    EXPECT_FALSE(busy_.IsBusy());
    ClearList(host_, busy_, list_);
    EXPECT_EQ(list_.EntryCount(), 0);
  }
}

#ifndef _WIN32
// The run on a file system in memory, whose log shows every call the run made.
// POSIX only: the file system in memory takes Linux paths, which the Windows
// path rules do not split.
class RemovalRunInMemory : public ::testing::Test {
 protected:
  RunSummary Run() { return StartRemoving(Window(), busy_, fs_, list_); }

  // The logged calls that open, create, name, change or copy anything: all
  // but the questions about what is at a path.
  std::vector<std::string> Accesses() const {
    std::vector<std::string> accesses;
    for (const std::string& line : fs_.log())
      if (line.rfind("stat ", 0) != 0 && line.rfind("folder-identity ", 0) != 0)
        accesses.push_back(line);
    return accesses;
  }
  long CountOf(const std::string& line) const {
    return std::count(fs_.log().begin(), fs_.log().end(), line);
  }

  RunWindow Window() { return {host_, host_, host_, host_, target_}; }

  MemoryFileSystem fs_;
  ScriptedHost host_;
  ScriptedOutputTarget target_;
  BusyState busy_;
  VectorFileList list_;
};

TEST_F(RemovalRunInMemory, ARefusedRunReadsAndWritesNothing) {
  fs_.AddFile("/src/a.txt", "x\r\n");
  fs_.AddFolder("/out");
  struct Case {
    std::string name;
    bool has_entry;
    bool overwrite;
    std::string folder;
    std::string message;
  };
  const Case cases[] = {
      {"no files", false, true, "/out", kNoFilesMessage},
      {"no files, no folder", false, false, "", kNoFilesMessage},
      {"empty box", true, false, "", kNoFolderMessage},
      {"missing folder", true, false, "/missing", kNoFolderMessage},
      {"box names a file", true, false, "/src/a.txt", kNoFolderMessage},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs_.ClearLog();
    host_ = ScriptedHost();
    target_ = ScriptedOutputTarget();
    list_.ClearEntries();
    if (c.has_entry) list_.AppendEntry("/src/a.txt");
    target_.overwrite = c.overwrite;
    target_.folder_text = c.folder;
    Run();
    EXPECT_EQ(host_.PlainMessages(), std::vector<std::string>{c.message});
    EXPECT_EQ(Accesses(), std::vector<std::string>{});
  }
}

// Into a folder, the sources are only read: every change the run makes is
// inside the output folder, which it opens once for the whole run.
TEST_F(RemovalRunInMemory, FolderModeOnlyReadsTheSources) {
  fs_.AddFile("/src/a.txt", "a\r\n");
  fs_.AddFile("/src/b.txt", "b\n\n");
  fs_.AddFile("/src/sub/c.txt", "c");
  fs_.AddFile("/out/b.txt", "former content");
  list_ = VectorFileList({"/src/a.txt", "/src/b.txt", "/src/sub/c.txt"});
  target_.overwrite = false;
  target_.folder_text = "/out";
  RunSummary summary = Run();
  EXPECT_EQ(summary.entries_written, 3);
  EXPECT_EQ(host_.PlainMessages(), std::vector<std::string>{kDoneMessage});
  EXPECT_EQ(fs_.ContentOf("/out/a.txt"), "a");
  EXPECT_EQ(fs_.ContentOf("/out/b.txt"), "b");
  EXPECT_EQ(fs_.ContentOf("/out/c.txt"), "c");
  EXPECT_EQ(fs_.ContentOf("/src/a.txt"), "a\r\n");
  EXPECT_EQ(fs_.ContentOf("/src/b.txt"), "b\n\n");
  for (const char* source : {"/src/a.txt", "/src/b.txt", "/src/sub/c.txt"})
    EXPECT_EQ(CountOf(std::string("open-read ") + source), 1) << source;
  std::vector<std::string> writes = fs_.LoggedWrites();
  EXPECT_FALSE(writes.empty());
  for (const std::string& line : writes) EXPECT_NE(line.find(" /out/"), std::string::npos) << line;
  EXPECT_EQ(CountOf("open-output-folder /out"), 1);
}

// Over the source, a file is shortened where it is, never rewritten; a file
// with nothing to remove is not changed at all.
TEST_F(RemovalRunInMemory, OverwriteModeShortensInPlaceAndLeavesCleanFilesAlone) {
  fs_.AddFile("/src/a.txt", "a\r\n\r\n");
  fs_.AddFile("/src/clean.txt", "clean");
  list_ = VectorFileList({"/src/a.txt", "/src/clean.txt"});
  target_.overwrite = true;
  Run();
  EXPECT_EQ(fs_.ContentOf("/src/a.txt"), "a");
  EXPECT_EQ(fs_.ContentOf("/src/clean.txt"), "clean");
  EXPECT_EQ(fs_.LoggedWrites(),
            (std::vector<std::string>{"open-update /src/a.txt", "truncate /src/a.txt",
                                      "open-update /src/clean.txt"}));
}
#endif

}  // namespace
}  // namespace tailsweep
