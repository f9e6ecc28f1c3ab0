/*
 * Tests the name order three ways. CompareNames is checked on pairs of names, and SortByName on
 * every ordering of part of a fixed list. On the disk, ListFilesInFolder, CollectSubFolders and
 * ForEachFileInTree must all return names in that order, whatever order the file system lists them
 * in.
 */
#include "scan/name_order.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/native_file_system.h"
#include "engine/port/path_rules.h"
#include "scan/folder_tree.h"
#include "scan/list_files.h"
#include "scan/sub_folders.h"
#include "testsupport/scripted_walk_host.h"
#include "testsupport/temp_dir.h"

namespace tailsweep {
namespace {

using Texts = std::vector<std::string>;

// Pairs in order: the first name comes before the second.
TEST(CompareNames, CapitalsByCodeThenBytes) {
  struct Case {
    std::string first, second, why;
  };
  // Each pair puts the first name strictly before the second; the note says which rule it checks,
  // from ASCII folding to UTF-16 ranking and bytes that are no UTF-8.
  const Case cases[] = {
      {"a", "B", "case is ignored"},
      {"B.txt", "c.TXT", "case is ignored past the first letter too"},
      {"Z", "_", "\"_\" lies after the capitals"},
      {"a", "_", "small letters count as capitals, so \"_\" comes after them too"},
      {"z", "[", "so does \"[\""},
      {"_", "\xC3\xA0", "and a Latin-1 letter after \"_\""},
      {"10", "2", "digits one by one, as text"},
      {"1", "a", "digits before letters"},
      {"a", "a.txt", "a name before a longer one it begins"},
      {"a.txt", "ab", "\".\" before the letters"},
      {"A.txt", "a.txt", "equal ignoring case: the bytes decide"},
      {"f", "\xC3\xA9", "\"é\" counts as \"É\", after \"F\""},
      {"\xC3\x89", "\xC3\xA9", "\"É\" and \"é\" equal ignoring case: the bytes decide"},
      {"\xC3\xA9"
       "a",
       "\xC3\x89"
       "b",
       "\"é\" and \"É\" equal, then \"a\" before \"b\""},
      {"\xC3\xBE", "\xC3\xBF", "\"þ\" as \"Þ\" before \"ÿ\", which keeps its case"},
      {"\xCE\xA9", "\xCF\x89", "beyond Latin-1, letters keep their case: \"Ω\" before \"ω\""},
      {"\xF0\x9F\x98\x80", "\xEF\xBC\xA1", "U+1F600 before U+FF21, as in UTF-16"},
      {"\xED\x9F\xBF", "\xF0\x9F\x98\x80", "U+D7FF before U+1F600"},
      {"?", "\xFE", "a byte that is no UTF-8 counts as \"?\"; the bytes decide"},
      {"\xFE", "\xFF", "two such bytes: the bytes decide"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    // Both directions and the name against itself are checked, so each pair also tests that the
    // order is antisymmetric and gives zero for equal names.
    EXPECT_LT(CompareNames(c.first, c.second), 0);
    EXPECT_GT(CompareNames(c.second, c.first), 0);
    EXPECT_EQ(CompareNames(c.first, c.first), 0);
  }
}

TEST(SortByName, OneOrderWhateverTheListing) {
  // The expected order. Its first four names are also in ascending byte order, so next_permutation
  // starts from the first permutation and the loop sees all 24 orders of them before it returns
  // false.
  const Texts sorted = {"10.txt", "2.txt", "A.txt",  "a.txt",
                        "b.txt",  "Z.txt", "_x.txt", "\xC3\x89t\xC3\xA9.txt"};
  Texts names = sorted;
  do {
    std::vector<DirectoryEntry> entries;
    for (const std::string& name : names) entries.push_back({name, EntryKind::kFile});
    SortByName(entries);
    Texts result;
    for (const DirectoryEntry& entry : entries) result.push_back(entry.name);
    ASSERT_EQ(result, sorted);
  } while (std::next_permutation(names.begin(), names.begin() + 4));
  // After the loop the first four are back in sorted order; reversing the whole list gives one
  // more input, of which only the two ends are checked.
  std::reverse(names.begin(), names.end());
  std::vector<DirectoryEntry> entries;
  for (const std::string& name : names) entries.push_back({name, EntryKind::kFile});
  SortByName(entries);
  EXPECT_EQ(entries.front().name, sorted.front());
  EXPECT_EQ(entries.back().name, sorted.back());
}

// On the disk: files and sub-folders come in that order, whatever order the
// file system lists them in (names made in reverse, so that one made first
// would not simply come first). Names equal ignoring case cannot share a
// folder on Windows; the table above has them.
TEST(NameOrder, TheWalkTakesFilesAndFoldersInOneOrder) {
  NativeFileSystem disk;
  TempDir dir;
  const Texts names = {"1.txt", "a.txt", "B.txt", "c.TXT", "Z.txt", "_.txt", "\xC3\xA9.txt"};
  // Files are made in reverse of the expected order, so the order of making cannot give the
  // expected result by chance.
  for (auto name = names.rbegin(); name != names.rend(); ++name) dir.WriteFile("T/" + *name, "x");
  const Texts folders = {"A", "b", "_c", "\xC3\xA9"};
  // Each sub-folder holds one file named after it, so the tree walk has something to visit in
  // every folder.
  for (auto name = folders.rbegin(); name != folders.rend(); ++name)
    dir.WriteFile("T/" + *name + "/" + *name + ".txt", "x");

  // Compared without sorting: the list must already be in name order, and the sub-folders must not
  // appear among the files.
  EXPECT_EQ(ListFilesInFolder(disk, dir / "T", "*.*"), names);

  ScriptedWalkHost host;
  const std::string t = NativeSeparators(dir / "T/");
  FolderList collected = {t};
  CollectSubFolders(host, disk, collected, true);
  FolderList expected = {t};
  // Expected: the given folder first, then its sub-folders in name order, each path ending in the
  // native separator.
  for (const std::string& name : folders) expected.push_back(t + name + kNativeSeparator);
  EXPECT_EQ(collected, expected);

  Texts walked;
  ForEachFileInTree(host, disk, NativeSeparators(dir / "T"), "*.*",
                    [&](const std::string& path) { walked.push_back(path); }, {});
  Texts all;
  for (const std::string& name : names) all.push_back(t + name);
  // The walk is expected to give the folder's own files first, then the file of each sub-folder in
  // the sub-folders' order.
  for (const std::string& name : folders)
    all.push_back(t + name + kNativeSeparator + name + ".txt");
  EXPECT_EQ(walked, all);
}

}  // namespace
}  // namespace tailsweep
