// One table of FileList cases, run against every implementation:
//
//   INSTANTIATE_TEST_SUITE_P(Vector, FileListContract,
//       ::testing::Values(FileListFactory{[] { return std::make_unique<VectorFileList>(); }}));
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "commands/file_list.h"

namespace tailsweep {

struct FileListFactory {
  std::function<std::unique_ptr<FileList>()> make;
};

// Test listings name the suite's instance; the factory itself has nothing to show.
inline void PrintTo(const FileListFactory&, std::ostream* out) { *out << "a file list"; }

inline std::vector<std::string> AllTexts(const FileList& list) {
  std::vector<std::string> texts;
  for (int i = 1; i <= list.EntryCount(); ++i) texts.push_back(list.EntryAt(i));
  return texts;
}

class FileListContract : public ::testing::TestWithParam<FileListFactory> {
 protected:
  void SetUp() override { list_ = GetParam().make(); }
  std::unique_ptr<FileList> list_;
};

using Texts = std::vector<std::string>;

TEST_P(FileListContract, StartsEmptyWithNoSelection) {
  EXPECT_EQ(list_->EntryCount(), 0);
  EXPECT_FALSE(list_->SelectedEntry().has_value());
}

// The inputs hold a repeated path and an empty string; both must stay as separate entries in
// append order, counted from position 1.
TEST_P(FileListContract, AppendKeepsOrderAndDuplicatesOneBased) {
  for (const char* p : {"/a/x.txt", "/b/y.txt", "/a/x.txt", "", "C:\\\\d\\z.txt"})
    list_->AppendEntry(p);
  EXPECT_EQ(list_->EntryCount(), 5);
  EXPECT_EQ(list_->EntryAt(1), "/a/x.txt");
  EXPECT_EQ(AllTexts(*list_), (Texts{"/a/x.txt", "/b/y.txt", "/a/x.txt", "", "C:\\\\d\\z.txt"}));
}

TEST_P(FileListContract, RemoveMovesLaterEntriesUp) {
  struct Case {
    int remove;
    Texts expected;
  };
  // Each case clears the list and rebuilds a, b, c, so removing the first, the middle and the last
  // position are checked apart; for example, removing 2 must leave {"a", "c"}.
  for (const Case& c : {Case{1, {"b", "c"}}, Case{2, {"a", "c"}}, Case{3, {"a", "b"}}}) {
    list_->ClearEntries();
    for (const char* p : {"a", "b", "c"}) list_->AppendEntry(p);
    list_->RemoveEntryAt(c.remove);
    EXPECT_EQ(AllTexts(*list_), c.expected) << "removing " << c.remove;
  }
}

TEST_P(FileListContract, RemovingOneOfTwoEqualTextsKeepsTheOther) {
  for (const char* p : {"same", "same"}) list_->AppendEntry(p);
  // Removal goes by position, not by text: of two equal texts, only the second goes and the first
  // stays.
  list_->RemoveEntryAt(2);
  EXPECT_EQ(AllTexts(*list_), (Texts{"same"}));
}

TEST_P(FileListContract, ClearEmptiesTheList) {
  for (const char* p : {"a", "b"}) list_->AppendEntry(p);
  // A selection is made first, so that this case also checks that clearing drops the selection as
  // well as the entries.
  list_->SelectEntry(2);
  list_->ClearEntries();
  EXPECT_EQ(list_->EntryCount(), 0);
  EXPECT_FALSE(list_->SelectedEntry().has_value());
  list_->AppendEntry("c");
  EXPECT_EQ(AllTexts(*list_), (Texts{"c"}));
}

TEST_P(FileListContract, SetEntryTextReplacesInPlace) {
  for (const char* p : {"a", "b", "c"}) list_->AppendEntry(p);
  list_->SetEntryText(2, "B");
  EXPECT_EQ(AllTexts(*list_), (Texts{"a", "B", "c"}));
}

TEST_P(FileListContract, SelectionFollowsItsEntry) {
  for (const char* p : {"a", "b", "c"}) list_->AppendEntry(p);
  list_->SelectEntry(3);
  EXPECT_EQ(list_->SelectedEntry(), 3);
  // "c" is selected at 3; removing position 1 moves it up to 2, and the selection must move with
  // it rather than stay at 3.
  list_->RemoveEntryAt(1);
  EXPECT_EQ(list_->SelectedEntry(), 2);
  EXPECT_EQ(list_->EntryAt(2), "c");
}

TEST_P(FileListContract, EntryIdsSurviveMovesAndDieWithTheirEntry) {
  for (const char* p : {"a", "b", "c"}) list_->AppendEntry(p);
  // The ids are taken before any removal. After the first removal "c" sits at 2. The second
  // removal at 1 deletes "b" itself, so b's id must no longer resolve.
  EntryId b = list_->EntryIdAt(2);
  EntryId c = list_->EntryIdAt(3);
  EXPECT_NE(b, c);
  list_->RemoveEntryAt(1);
  EXPECT_EQ(list_->IndexOfEntry(c), 2);
  list_->RemoveEntryAt(1);
  EXPECT_FALSE(list_->IndexOfEntry(b).has_value());
  list_->ClearEntries();
  EXPECT_FALSE(list_->IndexOfEntry(c).has_value());
  list_->AppendEntry("c");
  // A new entry with the same text as a dead one must still get a fresh id.
  EXPECT_NE(list_->EntryIdAt(1), c) << "ids are never reused";
}

TEST_P(FileListContract, HoldsEveryByteOfAPath) {
  // The path mixes non-ASCII bytes, a space, a tab and a pipe; it must come back byte for byte.
  std::string path = "/tmp/\xc3\xa9t\xc3\xa9 \t|name";
  list_->AppendEntry(path);
  EXPECT_EQ(list_->EntryAt(1), path);
}

}  // namespace tailsweep
