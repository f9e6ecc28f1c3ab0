/*
 * Tests the sample record and the sample loader against a temporary program folder (dir_) and user
 * data folder (home_), mostly on the real disk. Expected records are rebuilt from what the lister
 * finds in the shipped folder (ListedSamples, then Recorded) and compared with the stored setting
 * after unscrambling (StoredRecord). CountingStore counts saves, which shows how many of the two
 * start-up steps made a record. The start-up tests wrap RecordSampleFilesAtStart in a form-load
 * Trap and read its reports from the ScriptedHost; the POSIX-only tests also cover read-only
 * installs, an in-memory file system and names holding "|".
 */
#include "commands/sample_files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <stdexcept>

#include "commands/classic_scramble.h"
#include "commands/removal_run.h"
#include "commands/startup.h"
#include "engine/native_file_system.h"
#include "engine/port/path_rules.h"
#include "engine/port/platform_error.h"
#include "engine/port/program_folder.h"
#include "scan/list_files.h"
#include "testsupport/memory_file_system.h"
#include "testsupport/scripted_host.h"
#include "testsupport/scripted_output_target.h"
#include "testsupport/temp_dir.h"
#ifndef _WIN32
#include "testsupport/test_privileges.h"
#endif

namespace tailsweep {
namespace {

using Texts = std::vector<std::string>;

// The record as stored, unscrambled.
std::string StoredRecord(SettingsStore& settings) {
  // A separate host keeps the events that unscrambling pumps out of the log of the host under
  // test, whose kDoEvents count some tests check.
  ScriptedHost quiet;
  // The "" default makes a missing Snapshot unscramble to the empty text.
  return UnscrambleText(quiet, settings.GetSetting(setting::kSnapshot, ""), kSampleRecordKey);
}

// What the lister finds in the shipped folder, as the paths of their copies.
Texts ListedSamples(const SampleFolders& folders) {
  // Lists the real disk whatever file system the test ran with, using the same "*.*" pattern as
  // RecordSampleFiles, so the order is the order the record holds.
  NativeFileSystem disk;
  Texts paths;
  for (const std::string& name : ListFilesInFolder(disk, folders.shipped, "*.*"))
    paths.push_back(folders.copies + kNativeSeparator + name);
  return paths;
}

// The record as the current version makes it: "|" before each path.
std::string Recorded(const Texts& paths) {
  // Each path gets a leading bar, so no paths give "" and {"/c/a.txt", "/c/b.txt"} gives
  // "|/c/a.txt|/c/b.txt".
  std::string text;
  for (const auto& path : paths) text += "|" + path;
  return text;
}

// Counts writes, to see how often the record was made.
class CountingStore : public MapSettingsStore {
 public:
  // Counts every save, including one a test makes itself to seed a stored record.
  void SaveSetting(const std::string& key, const std::string& value) override {
    ++saves;
    MapSettingsStore::SaveSetting(key, value);
  }
  int saves = 0;
};

class SampleFilesTest : public ::testing::Test {
 protected:
  // Each sample ends in a run of line breaks, so a run over it leaves "text".
  void MakeSamples(const Texts& names) {
    for (const auto& name : names) dir_.WriteFile("Samples/" + name, "text\r\n\r\n");
  }
  // A sample's copy, which is what the record and the list name.
  std::string Sample(const std::string& name) const {
    return folders_.copies + kNativeSeparator + name;
  }
  std::string Shipped(const std::string& name) const {
    // The shipped path in the platform's separators, the form an earlier record used for the
    // program's own files.
    return NativeSeparators(dir_ / ("Samples/" + name));
  }
  // A list whose order does not depend on the folder's order.
  static Texts Sorted(Texts texts) {
    std::sort(texts.begin(), texts.end());
    return texts;
  }

  // Declared before folders_ because members are initialised in declaration order and
  // SampleFoldersOf needs both paths.
  TempDir dir_;   // the program folder
  TempDir home_;  // the user's data folder
  SampleFolders folders_ = SampleFoldersOf(dir_.path(), home_.path());
  CountingStore settings_;
  // One scripted host serves as event pump, dialogs and desktop, and it logs what each of them was
  // asked.
  ScriptedHost host_;
  NativeFileSystem disk_;
};

TEST_F(SampleFilesTest, RecordsTheFullPathsScrambledInTheListersOrder) {
  MakeSamples({"a.txt", "b.txt", "c.txt"});
  RecordSampleFiles(host_, disk_, settings_, folders_);

  Texts listed = ListedSamples(folders_);
  EXPECT_EQ(Sorted(listed), (Texts{Sample("a.txt"), Sample("b.txt"), Sample("c.txt")}));
  std::string record = Recorded(listed);
  std::string stored = settings_.GetSetting(setting::kSnapshot, "");
  ScriptedHost quiet;
  EXPECT_EQ(stored, ScrambleText(quiet, record, kSampleRecordKey));
  // Scrambling keeps the length, one stored character for each recorded one.
  EXPECT_EQ(stored.size(), record.size());
  EXPECT_EQ(StoredRecord(settings_), record);
  // The scrambler pumps events once for each character of the record.
  EXPECT_EQ(host_.EventsOf(HostEvent::kDoEvents).size(), record.size());
}

// The record names the user's copies, made from the shipped files; a copy the
// user already has stays as it is, and one that is missing comes back at the
// next start that makes a record. The shipped files are never changed.
TEST_F(SampleFilesTest, TheRecordNamesTheUsersCopiesMadeFromTheShippedFiles) {
  MakeSamples({"a.txt", "b.txt"});
  RecordSampleFiles(host_, disk_, settings_, folders_);
  EXPECT_EQ(StoredRecord(settings_), Recorded(ListedSamples(folders_)));
  EXPECT_EQ(Sorted(ListedSamples(folders_)), (Texts{Sample("a.txt"), Sample("b.txt")}));
  for (const char* name : {"a.txt", "b.txt"})
    EXPECT_EQ(ReadWholeFile(Sample(name)), "text\r\n\r\n");

  // The user trimmed one copy and deleted the other, then reset the settings.
  home_.WriteFile("tailsweep/Samples/a.txt", "mine");
  // The fresh store below reads no Snapshot, so step 108 records: CopySamples skips a.txt because
  // something already stands at that path, and copies b.txt again from the shipped file.
  std::filesystem::remove(Sample("b.txt"));
  CountingStore fresh;
  Trap trap(host_, Command::kFormLoad);
  RecordSampleFilesAtStart(trap, host_, disk_, fresh, folders_);
  EXPECT_TRUE(host_.Reports().empty());
  EXPECT_EQ(ReadWholeFile(Sample("a.txt")), "mine");
  EXPECT_EQ(ReadWholeFile(Sample("b.txt")), "text\r\n\r\n");
  EXPECT_EQ(StoredRecord(fresh), Recorded(ListedSamples(folders_)));
  for (const char* name : {"a.txt", "b.txt"})
    EXPECT_EQ(ReadWholeFile(Shipped(name)), "text\r\n\r\n");
}

// Earlier versions recorded the shipped files themselves; a start makes the
// record again, of the copies. A record of the copies stays as it is.
TEST_F(SampleFilesTest, ARecordNamingTheShippedFilesIsMadeAgainOfTheCopies) {
  MakeSamples({"a.txt", "b.txt"});
  ScriptedHost quiet;
  const std::string earlier =
      ScrambleText(quiet, Shipped("a.txt") + "|" + Shipped("b.txt"), kSampleRecordKey);
  // made_again expects two saves: the seeding save plus the record made at step 108. Step 124 then
  // finds a record of the copies and leaves it alone. Without a new record only the seeding save
  // is counted.
  struct Case {
    const char* what;
    std::string stored;
    bool made_again;
  };
  // "another folder" shares no prefix with the shipped folder, so NeedsRecord finds nothing to
  // replace.
  const Case cases[] = {
      {"the shipped files", earlier, true},
      // As the Windows window wrote them before it joined with a backslash.
      {"the shipped files, joined with \"/\"",
       ScrambleText(quiet, "|" + folders_.shipped + "/a.txt", kSampleRecordKey), true},
      {"the copies", ScrambleText(quiet, Recorded({Sample("a.txt")}), kSampleRecordKey), false},
      {"another folder", ScrambleText(quiet, "|/elsewhere/Samples/a.txt", kSampleRecordKey), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CountingStore settings;
    settings.SaveSetting(setting::kSnapshot, c.stored);
    Trap trap(host_, Command::kFormLoad);
    RecordSampleFilesAtStart(trap, host_, disk_, settings, folders_);
    EXPECT_EQ(settings.saves, c.made_again ? 2 : 1);
    if (c.made_again) {
      EXPECT_EQ(StoredRecord(settings), Recorded(ListedSamples(folders_)));
    } else {
      EXPECT_EQ(settings.GetSetting(setting::kSnapshot, ""), c.stored);
    }
  }
  EXPECT_TRUE(host_.Reports().empty());
}

// The copies' folder and the folders above it are made when missing; where a
// file stands in the way the start reports it at 108 and 124 and stores
// nothing, and an unknown data folder is reported the same way.
TEST_F(SampleFilesTest, MissingFoldersAreMadeAndAFolderThatCannotBeMadeIsReported) {
  MakeSamples({"a.txt"});
  // Three folders below home_ are missing, so MakeFolders must create x, .local, share, tailsweep
  // and Samples in turn.
  const SampleFolders deep = SampleFoldersOf(dir_.path(), home_ / "x/.local/share");
  RecordSampleFiles(host_, disk_, settings_, deep);
  EXPECT_EQ(ReadWholeFile(home_ / "x/.local/share/tailsweep/Samples/a.txt"), "text\r\n\r\n");

  // A file named tailsweep stands where a folder must go, so CreateFolder fails and the path is
  // still no folder, which throws.
  home_.WriteFile("blocked/tailsweep", "a file, not a folder");
  for (const SampleFolders& folders :
       {SampleFoldersOf(dir_.path(), home_ / "blocked"), SampleFoldersOf(dir_.path(), "")}) {
    SCOPED_TRACE(folders.copies);
    ScriptedHost host;
    CountingStore settings;
    Trap trap(host, Command::kFormLoad);
    RecordSampleFilesAtStart(trap, host, disk_, settings, folders);
    Texts reports = host.Reports();
    // Each of the two steps catches its own throw and reports it; both times nothing has been
    // saved.
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_NE(reports[0].find("at line 108"), std::string::npos) << reports[0];
    EXPECT_NE(reports[1].find("at line 124"), std::string::npos) << reports[1];
    EXPECT_EQ(settings.saves, 0);
  }
}

#ifndef _WIN32
// The shipped samples belong to another user and are read-only, as installed;
// an ordinary user records, loads and trims the samples over the sources: the
// run trims the user's copies without a single report, and the shipped files
// keep their content.
TEST_F(SampleFilesTest, AnOrdinaryUserTrimsTheirCopiesAndNeverTheShippedFiles) {
  MakeSamples({"a.txt", "b.txt"});
  for (const char* name : {"a.txt", "b.txt"})
    std::filesystem::permissions(Shipped(name), std::filesystem::perms::owner_read |
                                                    std::filesystem::perms::group_read |
                                                    std::filesystem::perms::others_read);
  namespace fs = std::filesystem;
  // Other users are allowed to list and read the program folder, and the home folder is opened to
  // all, so the unprivileged child can read the shipped files and write its copies.
  fs::permissions(dir_.path(), fs::perms::others_read | fs::perms::others_exec,
                  fs::perm_options::add);
  fs::permissions(home_.path(), fs::perms::all);
  // Each nonzero return names the check that failed inside the child, which runs without root.
  int result = testing_support::RunUnprivileged([&] {
    MapSettingsStore settings;
    ScriptedHost host;
    Trap trap(host, Command::kFormLoad);
    RecordSampleFilesAtStart(trap, host, disk_, settings, folders_);
    VectorFileList list;
    host.message_answers = {msgbox::kNo};
    LoadSamples(host, host, host, disk_, list, settings, folders_);
    ScriptedOutputTarget target;
    target.overwrite = true;
    BusyState busy;
    StartRemoving(RunWindow{host, host, host, host, target}, busy, disk_, list);
    // Exactly two entries means the loader listed each recorded copy once.
    if (list.EntryCount() != 2) return 1;
    if (host.Reports().size() != 0) return 2;
    for (const char* name : {"a.txt", "b.txt"})
      if (ReadWholeFile(Sample(name)) != "text") return 3;
    return 0;
  });
  EXPECT_EQ(result, 0);
  for (const char* name : {"a.txt", "b.txt"})
    EXPECT_EQ(ReadWholeFile(Shipped(name)), "text\r\n\r\n");
}
#endif

#ifndef _WIN32
// Making the record reads the shipped samples and writes only the user's
// copies and the folders above them. POSIX only: the file system in memory
// takes Linux paths, which the Windows path rules do not split.
TEST(SampleFilesInMemory, RecordingOnlyReadsTheShippedSamples) {
  MemoryFileSystem fs;
  // Only /home exists, so recording must make /home/data and the folders below it.
  const SampleFolders folders = SampleFoldersOf("/program", "/home/data");
  fs.AddFile("/program/Samples/a.txt", "a\r\n");
  fs.AddFile("/program/Samples/b.txt", "b\n\n");
  fs.AddFolder("/home");
  ScriptedHost host;
  MapSettingsStore settings;
  RecordSampleFiles(host, fs, settings, folders);
  for (const char* name : {"/a.txt", "/b.txt"}) {
    // Each shipped file is opened for reading exactly once, and its copy gets the same content.
    EXPECT_EQ(fs.ContentOf(folders.copies + name), fs.ContentOf(folders.shipped + name));
    EXPECT_EQ(std::count(fs.log().begin(), fs.log().end(), "open-read " + folders.shipped + name),
              1);
  }
  Texts writes = fs.LoggedWrites();
  EXPECT_FALSE(writes.empty());
  // Every logged write must name a path under /home/data, so nothing under /program is written.
  for (const std::string& line : writes)
    EXPECT_NE(line.find(" /home/data"), std::string::npos) << line;
}
#endif

TEST_F(SampleFilesTest, NoSampleFilesRecordTheEmptyText) {
  // A subfolder of Samples is not listed as a sample, so both cases record "".
  for (bool make_folder : {false, true}) {
    CountingStore settings;
    if (make_folder) dir_.MakeFolder("Samples/sub");  // a folder is no sample
    RecordSampleFiles(host_, disk_, settings, folders_);
    // at() throws when no save was made, so this also checks that the empty record was stored.
    EXPECT_EQ(settings.values().at(setting::kSnapshot), "");
  }
}

TEST_F(SampleFilesTest, ARecordOver32767CharactersOverflowsAndStoresNothing) {
  // 150 names of 244 characters each: even without folder, separator or bars this is 36600
  // characters, above the 32767 limit.
  for (int i = 0; i < 150; ++i) MakeSamples({std::to_string(1000 + i) + std::string(240, 'n')});
  try {
    RecordSampleFiles(host_, disk_, settings_, folders_);
    ADD_FAILURE() << "no overflow";
  } catch (const PlatformError& e) {
    EXPECT_EQ(e.kind(), ErrorKind::kOverflow);
  }
  EXPECT_EQ(settings_.saves, 0);
}

// The first start records at step 108, and step 124 then finds a record of the copies, so one
// save.
TEST_F(SampleFilesTest, FirstStartRecordsAndLaterStartsLeaveTheRecordAlone) {
  MakeSamples({"a.txt", "b.txt"});
  Trap first(host_, Command::kFormLoad);
  RecordSampleFilesAtStart(first, host_, disk_, settings_, folders_);
  const std::string stored = settings_.GetSetting(setting::kSnapshot, "");
  EXPECT_EQ(Sorted(ListedSamples(folders_)), (Texts{Sample("a.txt"), Sample("b.txt")}));
  EXPECT_EQ(StoredRecord(settings_), Recorded(ListedSamples(folders_)));
  EXPECT_EQ(settings_.saves, 1);

  // A sample added later does not make a new record, because the stored one names only copies.
  MakeSamples({"later.txt"});
  Trap second(host_, Command::kFormLoad);
  RecordSampleFilesAtStart(second, host_, disk_, settings_, folders_);
  EXPECT_EQ(settings_.GetSetting(setting::kSnapshot, ""), stored);
  EXPECT_EQ(settings_.saves, 1);
  EXPECT_TRUE(host_.Reports().empty());
}

// No Samples folder means no names and an empty record. Step 124 reads it as empty and records
// again, so every start saves twice.
TEST_F(SampleFilesTest, AStartWithoutSamplesRecordsTwiceAndEveryStartAgain) {
  for (int start = 1; start <= 2; ++start) {
    Trap trap(host_, Command::kFormLoad);
    RecordSampleFilesAtStart(trap, host_, disk_, settings_, folders_);
    EXPECT_EQ(settings_.saves, 2 * start);
  }
  EXPECT_TRUE(host_.Reports().empty());
}

TEST_F(SampleFilesTest, AStartThatCannotRecordReportsAt108And124AndGoesOn) {
  // The same overflowing record as above, now thrown under the start-up trap.
  for (int i = 0; i < 150; ++i) MakeSamples({std::to_string(1000 + i) + std::string(240, 'n')});
  Trap trap(host_, Command::kFormLoad);
  RecordSampleFilesAtStart(trap, host_, disk_, settings_, folders_);
  Texts reports = host_.Reports();
  ASSERT_EQ(reports.size(), 2u);
  // The report names the form's load handler and the step number as its line.
  EXPECT_NE(reports[0].find("Form1.Form_Load at line 108"), std::string::npos) << reports[0];
  EXPECT_NE(reports[1].find("Form1.Form_Load at line 124"), std::string::npos) << reports[1];
  EXPECT_EQ(settings_.saves, 0);
}

#ifndef _WIN32
// A program or data folder, or a sample's name, holding "|": every sample is
// recorded and loaded. POSIX only: Windows names cannot hold "|".
TEST(SampleFilesWithBars, APathHoldingABarIsRecordedAndLoadedWhole) {
  NativeFileSystem disk;
  TempDir dir;
  const SampleFolders folders =
      SampleFoldersOf(dir.MakeFolder("Tail|sweep"), dir.MakeFolder("da|ta"));
  // Bars inside, at the end of and at the start of names, in folders that hold bars as well.
  const Texts names = {"a.txt", "b|c.txt", "ends|", "|begins"};
  Texts samples;
  for (const auto& name : names) {
    dir.WriteFile("Tail|sweep/Samples/" + name, "x\n\n");
    samples.push_back(folders.copies + "/" + name);
  }
  MapSettingsStore settings;
  ScriptedHost host;
  Trap trap(host, Command::kFormLoad);
  RecordSampleFilesAtStart(trap, host, disk, settings, folders);
  VectorFileList list;
  // One No answer for the single question the load asks.
  host.message_answers = {msgbox::kNo};
  LoadSamples(host, host, host, disk, list, settings, folders);
  Texts got = list.Texts();
  std::sort(got.begin(), got.end());
  std::sort(samples.begin(), samples.end());
  EXPECT_EQ(got, samples);
  EXPECT_EQ(host.Messages(), Texts{kSampleFolderQuestion});
}
#endif

// A record stored by an earlier version, the paths joined by "|", loads as before.
TEST_F(SampleFilesTest, ARecordOfTheEarlierFormLoadsAsBefore) {
  MakeSamples({"a.txt", "b.txt"});
  // The copies must exist, because LoadSampleFiles skips any recorded path that does not exist.
  CopySamples(disk_, folders_, {"a.txt", "b.txt"});
  ScriptedHost quiet;
  // The earlier form has no leading bar. gone.txt has no copy and is left out of the list.
  settings_.SaveSetting(
      setting::kSnapshot,
      ScrambleText(quiet, Sample("a.txt") + "|" + Sample("gone.txt") + "|" + Sample("b.txt"),
                   kSampleRecordKey));
  VectorFileList list;
  LoadSampleFiles(host_, host_, host_, disk_, list, settings_, folders_);
  EXPECT_EQ(list.Texts(), (Texts{Sample("a.txt"), Sample("b.txt")}));
}

TEST(ListContainsText, ExactMatchesOnly) {
  struct Case {
    Texts entries;
    std::string text;
    bool found;
  };
  // Matching is exact and case-sensitive: a trailing space or a changed case does not match. An
  // empty list matches nothing, but an empty entry matches "".
  const Case cases[] = {
      {{"/s/a.txt", "/s/b.txt"}, "/s/b.txt", true},
      {{"/s/a.txt", "/s/b.txt"}, "/s/B.txt", false},
      {{"/s/a.txt"}, "/s/a.txt ", false},
      {{}, "", false},
      {{""}, "", true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ListContainsText(VectorFileList(c.entries), c.text), c.found) << c.text;
}

TEST_F(SampleFilesTest, LoadingTwiceAddsEachSampleOnceAndAsksBothTimes) {
  MakeSamples({"a.txt", "b.txt", "c.txt"});
  RecordSampleFiles(host_, disk_, settings_, folders_);
  // Clears the events of recording, so only those of the two loads are counted.
  host_.events.clear();
  host_.message_answers = {msgbox::kNo, msgbox::kNo};
  VectorFileList list;
  LoadSampleFiles(host_, host_, host_, disk_, list, settings_, folders_);
  // The second load finds every sample already listed and adds nothing, but it still asks.
  LoadSampleFiles(host_, host_, host_, disk_, list, settings_, folders_);
  EXPECT_EQ(list.Texts(), ListedSamples(folders_));
  auto messages = host_.EventsOf(HostEvent::kMessage);
  ASSERT_EQ(messages.size(), 2u);
  for (const auto& m : messages) {
    EXPECT_EQ(m.text, kSampleFolderQuestion);
    EXPECT_EQ(m.style, msgbox::kYesNo);
    EXPECT_EQ(m.title, "");
  }
  EXPECT_TRUE(host_.EventsOf(HostEvent::kOpen).empty());
}

TEST_F(SampleFilesTest, YesOpensTheFolderOfTheCopies) {
  MakeSamples({"a.txt"});
  RecordSampleFiles(host_, disk_, settings_, folders_);
  host_.message_answers = {msgbox::kYes};
  VectorFileList list;
  LoadSampleFiles(host_, host_, host_, disk_, list, settings_, folders_);
  auto opened = host_.EventsOf(HostEvent::kOpen);
  ASSERT_EQ(opened.size(), 1u);
  // The opened path is the copies' folder with a final separator.
  EXPECT_EQ(opened[0].text, home_.path() + NativeSeparators("/tailsweep/Samples/"));
}

TEST_F(SampleFilesTest, OnlyRecordedSamplesThatStillExistAndAreNotListedAreAdded) {
  MakeSamples({"a.txt", "b.txt", "c.txt"});
  RecordSampleFiles(host_, disk_, settings_, folders_);
  // b.txt no longer exists and later.txt was never recorded, so neither is added.
  std::filesystem::remove(Sample("b.txt"));
  MakeSamples({"later.txt"});
  // A.TXT differs from a.txt only in case, so a.txt is still added; c.txt is already listed and is
  // not added twice.
  VectorFileList list({Sample("A.TXT"), Sample("c.txt")});
  LoadSampleFiles(host_, host_, host_, disk_, list, settings_, folders_);
  EXPECT_EQ(Sorted(list.Texts()), Sorted({Sample("A.TXT"), Sample("a.txt"), Sample("c.txt")}));
  EXPECT_EQ(host_.EventsOf(HostEvent::kMessage).size(), 1u);
}

TEST_F(SampleFilesTest, NothingRecordedAddsNothingButStillAsks) {
  MakeSamples({"a.txt"});
  struct Case {
    const char* what;
    bool has_value;
    std::string value;
  };
  // Each case leaves no existing file named: a missing Snapshot reads as "False", and the other
  // two values unscramble to text naming no existing file.
  const Case cases[] = {
      {"no Snapshot at all", false, ""},
      {"empty record", true, ""},
      {"hand-edited text", true, "not a record|\xC3\xA9|"},
  };
  for (const Case& c : cases) {
    MapSettingsStore settings;
    if (c.has_value) settings.SaveSetting(setting::kSnapshot, c.value);
    ScriptedHost host;
    VectorFileList list;
    LoadSampleFiles(host, host, host, disk_, list, settings, folders_);
    EXPECT_EQ(list.EntryCount(), 0) << c.what;
    EXPECT_EQ(host.Messages(), (Texts{kSampleFolderQuestion})) << c.what;
  }
}

class FailingSecondAppend : public VectorFileList {
 public:
  void AppendEntry(const std::string& path) override {
    // The throw comes once one entry is listed, so the first sample stays in the list.
    if (EntryCount() == 1) throw std::runtime_error("The list control is full.");
    VectorFileList::AppendEntry(path);
  }
};

TEST_F(SampleFilesTest, TheButtonReportsAFailureAtStep100AndKeepsWhatWasAdded) {
  MakeSamples({"a.txt", "b.txt"});
  RecordSampleFiles(host_, disk_, settings_, folders_);
  FailingSecondAppend list;
  // The trap catches the throw and shows its report for step 100 as the only message.
  LoadSamples(host_, host_, host_, disk_, list, settings_, folders_);
  EXPECT_EQ(list.Texts(), Texts{ListedSamples(folders_)[0]});
  EXPECT_EQ(host_.Messages(),
            (Texts{BuildErrorReport("The list control is full.", label::kLoadSamples, 100)}));
}

TEST(ShippedSamples, ShowEveryKindOfEndingAndLoadAsTheUsersCopies) {
  NativeFileSystem disk;
  TempDir home;
  // Uses the real shipped samples in the program's folder, with a temporary data folder for their
  // copies.
  const SampleFolders folders = SampleFoldersOf(ProgramFolder(), home.path());
  Texts paths = ListedSamples(folders);
  auto shipped = [&](const std::string& copy) {
    return folders.shipped + copy.substr(folders.copies.size());
  };
  std::set<std::string> kinds;
  for (const auto& path : paths) {
    std::string bytes = ReadWholeFile(shipped(path));
    // Splits each file into a body and its final run of CR and LF. For "ab\r\n\r\n" the last other
    // byte is at index 1, so run is "\r\n\r\n", body is "ab", and the file counts as CR LF.
    std::size_t last = bytes.find_last_not_of("\r\n");
    std::string run = last == std::string::npos ? bytes : bytes.substr(last + 1);
    std::string body = last == std::string::npos ? "" : bytes.substr(0, last + 1);
    if (bytes.empty()) kinds.insert("empty");
    if (!bytes.empty() && run.empty()) kinds.insert("clean");
    if (!bytes.empty() && body.empty()) kinds.insert("only breaks");
    if (run.find("\r\n\r\n") != std::string::npos) kinds.insert("CR LF");
    // A run of more than one break with no CR counts as LF; the next line is the same test for CR.
    if (run.size() > 1 && run.find('\r') == std::string::npos) kinds.insert("LF");
    if (run.size() > 1 && run.find('\n') == std::string::npos) kinds.insert("CR");
    if (run.find("\n\r") != std::string::npos && run.find("\r\n") != std::string::npos)
      kinds.insert("mixed");
    if (body.find("\n\n") != std::string::npos) kinds.insert("blank inside");
    if (body.find("\n    \n") != std::string::npos) kinds.insert("spaces inside");
    // The text after the body's last break is its final line; one of only spaces and tabs is
    // whitespace at the end.
    std::size_t tail = body.find_last_of("\r\n");
    if (tail != std::string::npos &&
        body.substr(tail + 1).find_first_not_of(" \t") == std::string::npos)
      kinds.insert("whitespace at the end");
  }
  EXPECT_EQ(kinds,
            (std::set<std::string>{"empty", "clean", "only breaks", "CR LF", "LF", "CR", "mixed",
                                   "blank inside", "spaces inside", "whitespace at the end"}));

  MapSettingsStore settings;
  ScriptedHost host;
  Trap trap(host, Command::kFormLoad);
  RecordSampleFilesAtStart(trap, host, disk, settings, folders);
  VectorFileList list;
  host.message_answers = {msgbox::kNo};
  LoadSamples(host, host, host, disk, list, settings, folders);
  // The list must equal the lister's paths in order, and each copy must match its shipped file
  // byte for byte.
  EXPECT_EQ(list.Texts(), paths);
  EXPECT_GE(list.EntryCount(), 9);
  for (const auto& path : paths) EXPECT_EQ(ReadWholeFile(path), ReadWholeFile(shipped(path)));
}

}  // namespace
}  // namespace tailsweep
