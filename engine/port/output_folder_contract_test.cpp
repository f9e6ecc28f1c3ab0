// The output folder of every file-system implementation: results created,
// named and asked about by name inside it, sub-folders entered from it, and
// (where the layer holds folders open) a folder swapped on the way after it
// was opened keeps its results.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/port/platform_error.h"
#include "testsupport/file_system_contract.h"
#include "testsupport/links.h"

namespace tailsweep {
namespace {

using testing_support::kNoSymbolicLinks;
using testing_support::MakeSymbolicLink;
using testing_support::SymbolicLinksWork;

class OutputFolderContract : public FileSystemContractTest {
 protected:
  // Writes `content` as the new result `name` of `folder`.
  void WriteNew(OutputFolder& folder, const std::string& name, const std::string& content) {
    auto result = folder.CreateResultFile(name, nullptr);
    result->Write(content);
    fs_->NameResultFile(*result, FileSystem::NameMode::kNew);
    result->Close();
  }
};

TEST_P(OutputFolderContract, OpeningFailsNamingTheFolder) {
  std::string file = dir_.WriteFile("file.txt", "x");
  struct Case {
    std::string what;
    std::string path;
    std::string mentions;
  };
  const Case cases[] = {
      {"missing", dir_ / "none", "the folder does not exist."},
      {"below a missing folder", dir_ / "none/deeper", "the folder does not exist."},
      {"a file", file, "it is not a folder."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto failure = FailureOf([&] { fs_->OpenOutputFolder(c.path); });
    ASSERT_TRUE(failure.has_value());
    EXPECT_EQ(failure->kind(), ErrorKind::kPathNotFound);
    EXPECT_EQ(failure->stage(), FileStage::kWrite);
    EXPECT_EQ(failure->description(), "Cannot write into \"" + c.path + "\": " + c.mentions);
  }
}

TEST_P(OutputFolderContract, ResultsAndFoldersGoInByName) {
  std::string out = dir_.MakeFolder("out");
  auto folder = fs_->OpenOutputFolder(out);
  EXPECT_EQ(folder->PathOf("a.txt"), out + "/a.txt");

  EXPECT_TRUE(folder->CreateFolder("sub", 0755));
  EXPECT_FALSE(folder->CreateFolder("sub", 0755)) << "there already";
  auto sub = folder->OpenSubFolder("sub");
  ASSERT_TRUE(sub);
  WriteNew(*sub, "a.txt", "new");
  EXPECT_EQ(ReadWholeFile(out + "/sub/a.txt"), "new");
  EXPECT_EQ(NamesIn(out + "/sub"), std::vector<std::string>{"a.txt"}) << "no temporary left";

  std::optional<FileInfo> info = sub->Stat("a.txt");
  ASSERT_TRUE(info.has_value());
  EXPECT_EQ(info->kind, FileKind::kRegular);
  EXPECT_EQ(info->size, 3u);
  EXPECT_FALSE(sub->Stat("none").has_value());

  // Replacing an existing result, through the folder too.
  auto existing = sub->OpenExistingForWriting("a.txt");
  FileInfo like = existing->Info();
  auto replacement = sub->CreateResultFile("a.txt", &like);
  replacement->Write("replaced");
  fs_->NameResultFile(*replacement, FileSystem::NameMode::kReplace);
  replacement->Close();
  EXPECT_EQ(ReadWholeFile(out + "/sub/a.txt"), "replaced");

  auto failure = FailureOf([&] { WriteNew(*sub, "a.txt", "again"); });
  ASSERT_TRUE(failure.has_value()) << "a new result never replaces";
  EXPECT_EQ(failure->kind(), ErrorKind::kAlreadyExists);
  EXPECT_EQ(ReadWholeFile(out + "/sub/a.txt"), "replaced");
}

// Only a real folder is entered: a link is never followed, wherever it leads.
TEST_P(OutputFolderContract, SubFoldersAreEnteredOnlyWhenTheyAreFolders) {
  std::string out = dir_.MakeFolder("out");
  std::string elsewhere = dir_.MakeFolder("elsewhere");
  dir_.WriteFile("out/file", "f");
  bool links = SymbolicLinksWork(dir_.path());
  if (links) {
    ASSERT_TRUE(MakeSymbolicLink(elsewhere, out + "/link"));
    ASSERT_TRUE(MakeSymbolicLink(dir_ / "none", out + "/dangling"));
  }
  auto folder = fs_->OpenOutputFolder(out);
  for (const char* name : {"none", "file", "link", "dangling"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(folder->OpenSubFolder(name), nullptr);
  }
  EXPECT_TRUE(NamesIn(elsewhere).empty());
  if (!links) GTEST_SKIP() << kNoSymbolicLinks;
}

// A folder renamed away after it was opened, with a link to another folder
// put in its place: what is created and named goes on into the folder that
// was opened, never through the link.
TEST_P(OutputFolderContract, AFolderSwappedAfterOpeningKeepsItsResults) {
  if (!GetParam().holds_output_folders_open)
    GTEST_SKIP() << "this layer asks about each name by path; it keeps the checks by path";
  if (!SymbolicLinksWork(dir_.path())) GTEST_SKIP() << kNoSymbolicLinks;
  std::string out = dir_.MakeFolder("out");
  dir_.MakeFolder("out/sub");
  std::string elsewhere = dir_.MakeFolder("elsewhere");
  dir_.WriteFile("elsewhere/b.txt", "not the runner's to replace");
  auto folder = fs_->OpenOutputFolder(out);
  auto sub = folder->OpenSubFolder("sub");
  ASSERT_TRUE(sub);
  auto result = sub->CreateResultFile("a.txt", nullptr);
  result->Write("a");

  std::filesystem::rename(out + "/sub", out + "/moved");
  ASSERT_TRUE(MakeSymbolicLink(elsewhere, out + "/sub"));

  fs_->NameResultFile(*result, FileSystem::NameMode::kNew);
  result->Close();
  WriteNew(*sub, "b.txt", "b");
  EXPECT_FALSE(sub->Stat("none").has_value());
  EXPECT_TRUE(sub->CreateFolder("deeper", 0755));

  EXPECT_EQ(NamesIn(out + "/moved"), (std::vector<std::string>{"a.txt", "b.txt", "deeper"}));
  EXPECT_EQ(NamesIn(elsewhere), std::vector<std::string>{"b.txt"});
  EXPECT_EQ(ReadWholeFile(elsewhere + "/b.txt"), "not the runner's to replace");
}

INSTANTIATE_TEST_SUITE_P(All, OutputFolderContract,
                         ::testing::ValuesIn(FileSystemImplementations()), ImplementationName);

}  // namespace
}  // namespace tailsweep
