/*
 * Tests Add All Files In Folder against a scripted host and a real temporary tree seen through a
 * fault-injecting file system. The fixture lays out T with names that probe the "*." pattern, a
 * subfolder S and a file beside T, and Run queues one answer per dialog before running the
 * command. The checks cover the prompts and their defaults, saved settings, listed entries,
 * pointer shapes in order, the busy state during pumped events, and one folder vanishing mid-walk.
 * A last test on a file system in memory checks that only folders are opened.
 */
#include "commands/add_all_files.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "commands/list_editing.h"
#include "engine/native_file_system.h"
#include "engine/port/folder_entries.h"
#include "testsupport/faulty_file_system.h"
#include "testsupport/memory_file_system.h"
#include "testsupport/scripted_host.h"
#include "testsupport/temp_dir.h"
#include "testsupport/walk_changes.h"

namespace tailsweep {
namespace {

using Texts = std::vector<std::string>;

struct AddAll : ::testing::Test {
  TempDir dir;
  ScriptedHost host;
  NativeFileSystem real;
  FaultyFileSystem disk{real};  // every switch off unless a test turns one on
  BusyState busy;
  MapSettingsStore settings;
  VectorFileList list;
  // The full path of T as MakeFolder made it, used to build every expected entry.
  std::string t;

  AddAll() {
    t = dir.MakeFolder("T");
    dir.WriteFile("T/a.txt", "");
    dir.WriteFile("T/b.doc", "");
    // "c..txt" matches both "*.txt" and "*..txt"; "~a.txt" is expected in no case below.
    dir.WriteFile("T/c..txt", "");
    dir.WriteFile("T/~a.txt", "");
    dir.WriteFile("T/S/d.txt", "");
    // Beside T, to show that no answer reaches out of the chosen folder.
    dir.WriteFile("outside.txt", "");
  }
  void Run(const std::string& answer, const std::string& folder) {
    host.input_answers.push_back(answer);
    host.folder_answers.push_back(folder);
    // The scripted host serves as dialogs, event pump and pointer at once.
    AddAllFilesInFolder(host, host, host, busy, disk, list, settings);
  }
  // The pointer shapes in the order they were set.
  std::vector<double> Pointers() const {
    std::vector<double> shapes;
    for (const auto& e : host.EventsOf(HostEvent::kPointer)) shapes.push_back(e.value);
    return shapes;
  }
};

TEST_F(AddAll, CancelOrEmptyAnswerStopsAtThePrompt) {
  // Nothing saved yet, so the prompt's default is "*"; the empty answer stops before the chooser
  // and saves nothing.
  Run("", t);
  ASSERT_EQ(host.EventsOf(HostEvent::kInput).size(), 1u);
  EXPECT_EQ(host.EventsOf(HostEvent::kInput)[0].text,
            "Enter file extension to load:\r\r(* for all files, txt for all txt files, doc for "
            "all doc files, etc.)");
  EXPECT_EQ(host.last_input_default, "*");
  EXPECT_TRUE(host.EventsOf(HostEvent::kBrowse).empty());
  EXPECT_TRUE(settings.values().empty());
  EXPECT_EQ(list.EntryCount(), 0);
}

TEST_F(AddAll, CancelInTheChooserKeepsTheAnswer) {
  settings.SaveSetting(setting::kLastFolder, t);
  // An empty folder answer acts as cancel in the chooser.
  Run("doc", "");
  ASSERT_EQ(host.EventsOf(HostEvent::kBrowse).size(), 1u);
  EXPECT_EQ(host.EventsOf(HostEvent::kBrowse)[0].text, "Please select folder:");
  EXPECT_EQ(host.last_browse_initial, t);
  EXPECT_EQ(settings.GetSetting(setting::kExtension, ""), "doc");
  EXPECT_EQ(settings.GetSetting(setting::kLastFolder, ""), t);
  EXPECT_EQ(list.EntryCount(), 0);
  // Cancelling in the chooser comes before the busy step, so the pointer never changes.
  EXPECT_TRUE(Pointers().empty());
}

TEST_F(AddAll, AnswersFormThePattern) {
  struct Case {
    std::string answer;
    Texts entries;
  };
  const Case cases[] = {
      {"txt",
       {t + NativeSeparators("/a.txt"), t + NativeSeparators("/c..txt"),
        t + NativeSeparators("/S/d.txt")}},
      {".txt", {t + NativeSeparators("/c..txt")}},  // used as typed: "*..txt"
      {"DOC", {t + NativeSeparators("/b.doc")}},
      {"*",
       {t + NativeSeparators("/a.txt"), t + NativeSeparators("/b.doc"),
        t + NativeSeparators("/c..txt"), t + NativeSeparators("/S/d.txt")}},
      // A pattern, never a path: nothing outside the chosen folder is reached.
      {"txt/../../outside.txt", {}},
      {"/../outside", {}},
  };
  // Each case gets a fresh host so earlier events and reports don't count; settings are kept, and
  // each case overwrites them.
  for (const auto& c : cases) {
    ScriptedHost fresh;
    host = fresh;
    list.ClearEntries();
    Run(c.answer, t);
    Texts got = list.Texts();
    Texts want = c.entries;
    // Sorted, since this test does not check the walk's order.
    std::sort(got.begin(), got.end());
    std::sort(want.begin(), want.end());
    EXPECT_EQ(got, want) << c.answer;
    EXPECT_EQ(settings.GetSetting(setting::kExtension, ""), c.answer);
    EXPECT_EQ(settings.GetSetting(setting::kLastFolder, ""), t);
    EXPECT_EQ(Pointers(), (std::vector<double>{11, 0})) << c.answer;
    EXPECT_TRUE(host.Reports().empty()) << c.answer;
  }
}

// The walk is busy while it lets events through: a Delete key or "Clear List"
// pressed then leaves the list alone; once the walk is over, they work.
TEST_F(AddAll, TheWalkIsBusyWhileEventsRun) {
  list.AppendEntry("/listed.txt");
  list.SelectEntry(1);
  int passes = 0;
  host.on_do_events = [&] {
    ++passes;
    EXPECT_TRUE(busy.IsBusy());
    // Both run while the walk is busy, so neither may touch the list.
    RemoveOnDeleteKey(busy, list, kDeleteKeyCode, 0);
    ClearList(host, busy, list);
  };
  Run("txt", t);
  ASSERT_GT(passes, 0);
  EXPECT_EQ(list.EntryAt(1), "/listed.txt");
  // The entry listed before plus the three .txt files of the tree.
  EXPECT_EQ(list.EntryCount(), 4);
  EXPECT_FALSE(busy.IsBusy());
  ClearList(host, busy, list);
  EXPECT_EQ(list.EntryCount(), 0);
}

TEST_F(AddAll, SecondRunPreFillsAndListsEveryFileAgain) {
  Run("txt", t);
  Texts first = list.Texts();
  ASSERT_EQ(first.size(), 3u);
  // first[2] is S's file: T's own files come before those of its subfolder.
  EXPECT_EQ(first[2], t + NativeSeparators("/S/d.txt"));  // the folder's own files come first
  Run("txt", t);
  // The second run's dialogs start from the answers the first one saved.
  EXPECT_EQ(host.last_input_default, "txt");
  EXPECT_EQ(host.last_browse_initial, t);
  Texts twice = first;
  twice.insert(twice.end(), first.begin(), first.end());
  // Nothing is deduplicated: the same files are appended again in the same order.
  EXPECT_EQ(list.Texts(), twice);
}

TEST_F(AddAll, AFolderVanishingUnderTheWalkIsReportedAtItsStepAndTheRestIsAdded) {
  // R and R/RR show the walk still goes into other subfolders after S fails.
  dir.WriteFile("T/R/r.txt", "");
  dir.WriteFile("T/R/RR/rr.txt", "");
  // S vanishes after it was collected, before its files are listed.
  disk.before_open_folder = RemoveFolderBeforeItsFilesAreListed(t + NativeSeparators("/S"));
  Run("txt", t);
  // Only S is reported, once, despite the files beneath it.
  ASSERT_EQ(host.Reports().size(), 1u);
  EXPECT_NE(host.Reports()[0].find("\"" + t + NativeSeparators("/S/") + "\""), std::string::npos)
      << host.Reports()[0];
  // The report names the button handler and step 118, the walk.
  EXPECT_NE(host.Reports()[0].find("Form1.PushButton5_Click at line 118"), std::string::npos);
  ASSERT_EQ(host.failures.size(), 1u);
  EXPECT_EQ(host.failures[0].command, Command::kAddAllFiles);
  EXPECT_EQ(host.failures[0].step, 118);
  EXPECT_EQ(host.failures[0].kind, ErrorKind::kPathNotFound);
  EXPECT_EQ(Pointers(), (std::vector<double>{11, 0}));
  Texts got = list.Texts();
  std::sort(got.begin(), got.end());
  // Everything but S's d.txt is listed.
  EXPECT_EQ(got, (Texts{t + NativeSeparators("/R/RR/rr.txt"), t + NativeSeparators("/R/r.txt"),
                        t + NativeSeparators("/a.txt"), t + NativeSeparators("/c..txt")}));
}

#ifndef _WIN32
// Add All only lists folders: it opens no file, for reading or writing. POSIX
// only: the file system in memory takes Linux paths, which the Windows path
// rules do not split.
TEST(AddAllInMemory, ListsTheTreeAndOpensNoFile) {
  MemoryFileSystem fs;
  for (const char* path : {"/T/a.txt", "/T/b.doc", "/T/~a.txt", "/T/S/d.txt", "/outside.txt"})
    fs.AddFile(path, "text\n\n");
  ScriptedHost host;
  BusyState busy;
  MapSettingsStore settings;
  VectorFileList list;
  host.input_answers = {"txt"};
  host.folder_answers = {"/T"};
  AddAllFilesInFolder(host, host, host, busy, fs, list, settings);
  Texts got = list.Texts();
  std::sort(got.begin(), got.end());
  EXPECT_EQ(got, (Texts{"/T/S/d.txt", "/T/a.txt"}));
  for (const std::string& line : fs.log())
    EXPECT_TRUE(line.rfind("open-", 0) != 0 || line.rfind("open-folder ", 0) == 0) << line;
  EXPECT_EQ(fs.LoggedWrites(), Texts{});
  // The file's content is as it was added.
  EXPECT_EQ(fs.ContentOf("/T/a.txt"), "text\n\n");
}
#endif

}  // namespace
}  // namespace tailsweep
