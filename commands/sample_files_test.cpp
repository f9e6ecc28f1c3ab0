#include "commands/sample_files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <stdexcept>

#include "commands/scramble.h"
#include "commands/startup.h"
#include "engine/native_file_system.h"
#include "engine/platform_error.h"
#include "scan/list_files.h"
#include "testsupport/scripted_host.h"
#include "testsupport/temp_dir.h"

namespace tailsweep {
namespace {

using Texts = std::vector<std::string>;

// The record as stored, unscrambled.
std::string StoredRecord(SettingsStore& settings) {
  ScriptedHost quiet;
  return UnscrambleText(quiet, settings.GetSetting(setting::kSnapshot, ""), kSampleRecordKey);
}

// What the lister finds in `program_folder`/Samples, as recorded paths.
Texts ListedSamples(const std::string& program_folder) {
  NativeFileSystem disk;
  Texts paths;
  FileNameArray names = ListFilesInFolder(disk, program_folder + "/Samples", "*.*");
  for (std::size_t i = 1; i < names.size(); ++i)
    paths.push_back(program_folder + "/Samples/" + names[i]);
  return paths;
}

// The record as the current version makes it: "|" before each path.
std::string Recorded(const Texts& paths) {
  std::string text;
  for (const auto& path : paths) text += "|" + path;
  return text;
}

// Counts writes, to see how often the record was made.
class CountingStore : public MapSettingsStore {
 public:
  void SaveSetting(const std::string& key, const std::string& value) override {
    ++saves;
    MapSettingsStore::SaveSetting(key, value);
  }
  int saves = 0;
};

class SampleFilesTest : public ::testing::Test {
 protected:
  void MakeSamples(const Texts& names) {
    for (const auto& name : names) dir_.WriteFile("Samples/" + name, "text\r\n\r\n");
  }
  std::string Sample(const std::string& name) const { return dir_ / ("Samples/" + name); }
  // A list whose order does not depend on the folder's order.
  static Texts Sorted(Texts texts) {
    std::sort(texts.begin(), texts.end());
    return texts;
  }

  TempDir dir_;
  CountingStore settings_;
  ScriptedHost host_;
  NativeFileSystem disk_;
};

TEST_F(SampleFilesTest, RecordsTheFullPathsScrambledInTheListersOrder) {
  MakeSamples({"a.txt", "b.txt", "c.txt"});
  RecordSampleFiles(host_, disk_, settings_, dir_.path());

  Texts listed = ListedSamples(dir_.path());
  EXPECT_EQ(Sorted(listed), (Texts{Sample("a.txt"), Sample("b.txt"), Sample("c.txt")}));
  std::string record = Recorded(listed);
  std::string stored = settings_.GetSetting(setting::kSnapshot, "");
  ScriptedHost quiet;
  EXPECT_EQ(stored, ScrambleText(quiet, record, kSampleRecordKey));
  EXPECT_EQ(stored.size(), record.size());
  EXPECT_EQ(StoredRecord(settings_), record);
  EXPECT_EQ(host_.EventsOf(HostEvent::kDoEvents).size(), record.size());
}

TEST_F(SampleFilesTest, NoSampleFilesRecordTheEmptyText) {
  for (bool make_folder : {false, true}) {
    CountingStore settings;
    if (make_folder) dir_.MakeFolder("Samples/sub");  // a folder is no sample
    RecordSampleFiles(host_, disk_, settings, dir_.path());
    EXPECT_EQ(settings.values().at(setting::kSnapshot), "");
  }
}

TEST_F(SampleFilesTest, ARecordOver32767CharactersOverflowsAndStoresNothing) {
  for (int i = 0; i < 150; ++i) MakeSamples({std::to_string(1000 + i) + std::string(240, 'n')});
  try {
    RecordSampleFiles(host_, disk_, settings_, dir_.path());
    ADD_FAILURE() << "no overflow";
  } catch (const PlatformError& e) {
    EXPECT_EQ(e.number(), error_number::kOverflow);
  }
  EXPECT_EQ(settings_.saves, 0);
}

TEST_F(SampleFilesTest, FirstStartRecordsAndLaterStartsLeaveTheRecordAlone) {
  MakeSamples({"a.txt", "b.txt"});
  Trap first(host_, label::kFormLoad);
  RecordSampleFilesAtStart(first, host_, disk_, settings_, dir_.path());
  const std::string stored = settings_.GetSetting(setting::kSnapshot, "");
  EXPECT_EQ(Sorted(ListedSamples(dir_.path())), (Texts{Sample("a.txt"), Sample("b.txt")}));
  EXPECT_EQ(StoredRecord(settings_), Recorded(ListedSamples(dir_.path())));
  EXPECT_EQ(settings_.saves, 1);

  MakeSamples({"later.txt"});
  Trap second(host_, label::kFormLoad);
  RecordSampleFilesAtStart(second, host_, disk_, settings_, dir_.path());
  EXPECT_EQ(settings_.GetSetting(setting::kSnapshot, ""), stored);
  EXPECT_EQ(settings_.saves, 1);
  EXPECT_TRUE(host_.Reports().empty());
}

TEST_F(SampleFilesTest, AStartWithoutSamplesRecordsTwiceAndEveryStartAgain) {
  for (int start = 1; start <= 2; ++start) {
    Trap trap(host_, label::kFormLoad);
    RecordSampleFilesAtStart(trap, host_, disk_, settings_, dir_.path());
    EXPECT_EQ(settings_.saves, 2 * start);
  }
  EXPECT_TRUE(host_.Reports().empty());
}

TEST_F(SampleFilesTest, AStartThatCannotRecordReportsAt108And124AndGoesOn) {
  for (int i = 0; i < 150; ++i) MakeSamples({std::to_string(1000 + i) + std::string(240, 'n')});
  Trap trap(host_, label::kFormLoad);
  RecordSampleFilesAtStart(trap, host_, disk_, settings_, dir_.path());
  Texts reports = host_.Reports();
  ASSERT_EQ(reports.size(), 2u);
  EXPECT_NE(reports[0].find("Form1.Form_Load at line 108"), std::string::npos) << reports[0];
  EXPECT_NE(reports[1].find("Form1.Form_Load at line 124"), std::string::npos) << reports[1];
  EXPECT_EQ(settings_.saves, 0);
}

#ifndef _WIN32
// A program folder, or a sample's name, holding "|": every sample is recorded
// and loaded. POSIX only: Windows names cannot hold "|".
TEST(SampleFilesWithBars, APathHoldingABarIsRecordedAndLoadedWhole) {
  NativeFileSystem disk;
  TempDir dir;
  const std::string program_folder = dir.MakeFolder("Tail|sweep");
  const Texts names = {"a.txt", "b|c.txt", "ends|", "|begins"};
  Texts samples;
  for (const auto& name : names)
    samples.push_back(dir.WriteFile("Tail|sweep/Samples/" + name, "x\n\n"));
  MapSettingsStore settings;
  ScriptedHost host;
  Trap trap(host, label::kFormLoad);
  RecordSampleFilesAtStart(trap, host, disk, settings, program_folder);
  VectorFileList list;
  host.message_answers = {msgbox::kNo};
  LoadSamples(host, disk, list, settings, program_folder);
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
  ScriptedHost quiet;
  settings_.SaveSetting(
      setting::kSnapshot,
      ScrambleText(quiet, Sample("a.txt") + "|" + Sample("gone.txt") + "|" + Sample("b.txt"),
                   kSampleRecordKey));
  VectorFileList list;
  LoadSampleFiles(host_, disk_, list, settings_, dir_.path());
  EXPECT_EQ(list.Texts(), (Texts{Sample("a.txt"), Sample("b.txt")}));
}

TEST(ListContainsText, ExactMatchesOnly) {
  struct Case {
    Texts entries;
    std::string text;
    bool found;
  };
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
  RecordSampleFiles(host_, disk_, settings_, dir_.path());
  host_.events.clear();
  host_.message_answers = {msgbox::kNo, msgbox::kNo};
  VectorFileList list;
  LoadSampleFiles(host_, disk_, list, settings_, dir_.path());
  LoadSampleFiles(host_, disk_, list, settings_, dir_.path());
  EXPECT_EQ(list.Texts(), ListedSamples(dir_.path()));
  auto messages = host_.EventsOf(HostEvent::kMessage);
  ASSERT_EQ(messages.size(), 2u);
  for (const auto& m : messages) {
    EXPECT_EQ(m.text, kSampleFolderQuestion);
    EXPECT_EQ(m.style, msgbox::kYesNo);
    EXPECT_EQ(m.title, "");
  }
  EXPECT_TRUE(host_.EventsOf(HostEvent::kOpen).empty());
}

TEST_F(SampleFilesTest, YesOpensTheSamplesFolder) {
  MakeSamples({"a.txt"});
  RecordSampleFiles(host_, disk_, settings_, dir_.path());
  host_.message_answers = {msgbox::kYes};
  VectorFileList list;
  LoadSampleFiles(host_, disk_, list, settings_, dir_.path());
  auto opened = host_.EventsOf(HostEvent::kOpen);
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0].text, dir_.path() + "/Samples/");
}

TEST_F(SampleFilesTest, OnlyRecordedSamplesThatStillExistAndAreNotListedAreAdded) {
  MakeSamples({"a.txt", "b.txt", "c.txt"});
  RecordSampleFiles(host_, disk_, settings_, dir_.path());
  std::filesystem::remove(Sample("b.txt"));
  MakeSamples({"later.txt"});
  VectorFileList list({Sample("A.TXT"), Sample("c.txt")});
  LoadSampleFiles(host_, disk_, list, settings_, dir_.path());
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
    LoadSampleFiles(host, disk_, list, settings, dir_.path());
    EXPECT_EQ(list.EntryCount(), 0) << c.what;
    EXPECT_EQ(host.Messages(), (Texts{kSampleFolderQuestion})) << c.what;
  }
}

class FailingSecondAppend : public VectorFileList {
 public:
  void AppendEntry(const std::string& path) override {
    if (EntryCount() == 1) throw std::runtime_error("The list control is full.");
    VectorFileList::AppendEntry(path);
  }
};

TEST_F(SampleFilesTest, TheButtonReportsAFailureAtStep100AndKeepsWhatWasAdded) {
  MakeSamples({"a.txt", "b.txt"});
  RecordSampleFiles(host_, disk_, settings_, dir_.path());
  FailingSecondAppend list;
  LoadSamples(host_, disk_, list, settings_, dir_.path());
  EXPECT_EQ(list.Texts(), Texts{ListedSamples(dir_.path())[0]});
  EXPECT_EQ(host_.Messages(),
            (Texts{BuildErrorReport("The list control is full.", label::kLoadSamples, 100)}));
}

TEST(ShippedSamples, ShowEveryKindOfEndingAndLoadFromTheProgramFolder) {
  NativeFileSystem disk;
  std::string folder = ProgramFolder();
  Texts paths = ListedSamples(folder);
  std::set<std::string> kinds;
  for (const auto& path : paths) {
    std::string bytes = ReadWholeFile(path);
    std::size_t last = bytes.find_last_not_of("\r\n");
    std::string run = last == std::string::npos ? bytes : bytes.substr(last + 1);
    std::string body = last == std::string::npos ? "" : bytes.substr(0, last + 1);
    if (bytes.empty()) kinds.insert("empty");
    if (!bytes.empty() && run.empty()) kinds.insert("clean");
    if (!bytes.empty() && body.empty()) kinds.insert("only breaks");
    if (run.find("\r\n\r\n") != std::string::npos) kinds.insert("CR LF");
    if (run.size() > 1 && run.find('\r') == std::string::npos) kinds.insert("LF");
    if (run.size() > 1 && run.find('\n') == std::string::npos) kinds.insert("CR");
    if (run.find("\n\r") != std::string::npos && run.find("\r\n") != std::string::npos)
      kinds.insert("mixed");
    if (body.find("\n\n") != std::string::npos) kinds.insert("blank inside");
    if (body.find("\n    \n") != std::string::npos) kinds.insert("spaces inside");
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
  Trap trap(host, label::kFormLoad);
  RecordSampleFilesAtStart(trap, host, disk, settings, folder);
  VectorFileList list;
  host.message_answers = {msgbox::kNo};
  LoadSamples(host, disk, list, settings, folder);
  EXPECT_EQ(list.Texts(), paths);
  EXPECT_GE(list.EntryCount(), 9);
}

}  // namespace
}  // namespace tailsweep
