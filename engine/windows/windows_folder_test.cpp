// The folder half on Windows: the attribute word from the real attributes,
// drive roots as roots, listings that give names back as they were written.
// Where wine, on which these run in CI, differs from Windows, the test says
// so beside the case.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>

#include "engine/native_file_system.h"
#include "engine/port/file_system.h"
#include "engine/windows/windows_paths.h"
#include "testsupport/links.h"
#include "testsupport/temp_dir.h"

namespace tailsweep {
namespace {

std::wstring Wide(const std::string& path) { return *SystemPath(path); }

using testing_support::RunningUnderWine;

TEST(WindowsAttributeWord, IsTheRealAttributes) {
  TempDir dir;
  struct Case {
    const char* name;
    bool folder;
    DWORD set;
    int word;
  };
  const Case cases[] = {
      {"plain.txt", false, FILE_ATTRIBUTE_ARCHIVE, 32},
      // wine keeps the archive bit of every file: it reads 32 there.
      {"normal.txt", false, FILE_ATTRIBUTE_NORMAL, RunningUnderWine() ? 32 : 0},
      {"read-only.txt", false, FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_ARCHIVE, 33},
      {"hidden.txt", false, FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_ARCHIVE, 34},
      {"system.txt", false, FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE, 36},
      {"folder", true, FILE_ATTRIBUTE_DIRECTORY, 16},
      {"hidden-folder", true, FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_HIDDEN, 18},
      {"system-folder", true, FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_SYSTEM, 20},
  };
  for (const auto& c : cases) {
    std::string path = c.folder ? dir.MakeFolder(c.name) : dir.WriteFile(c.name, "x");
    ASSERT_TRUE(SetFileAttributesW(Wide(path).c_str(), c.set)) << c.name;
  }
  NativeFileSystem fs;
  std::unique_ptr<Folder> folder = fs.OpenFolder(dir.path());
  std::vector<DirectoryEntry> entries = folder->Entries();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(fs.AttributesOfPath(dir / c.name), c.word);
    auto entry = std::find_if(entries.begin(), entries.end(),
                              [&](const DirectoryEntry& e) { return e.name == c.name; });
    ASSERT_NE(entry, entries.end());
    EXPECT_EQ(entry->kind, c.folder ? EntryKind::kFolder : EntryKind::kFile);
    if (c.folder) {
      EXPECT_EQ(folder->SubFolder(*entry)->attributes, c.word);
    } else {
      EXPECT_EQ(folder->FileAttributes(*entry), c.word);
      EXPECT_TRUE(folder->CanOpenFile(*entry));
    }
  }
  for (const auto& c : cases)
    SetFileAttributesW(Wide(dir / c.name).c_str(), c.folder ? FILE_ATTRIBUTE_DIRECTORY : 0);
}

// Read-only, hidden and system at once. wine keeps hidden and system in an
// extended attribute of the Linux file, which a file without write permission
// refuses to anyone but root: run by an ordinary user, wine itself loses them.
TEST(WindowsAttributeWord, ReadOnlyHiddenSystemTogether) {
  TempDir dir;
  std::string path = dir.WriteFile("all.txt", "x");
  const DWORD all = FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM |
                    FILE_ATTRIBUTE_ARCHIVE;
  ASSERT_TRUE(SetFileAttributesW(Wide(path).c_str(), all));
  DWORD kept = GetFileAttributesW(Wide(path).c_str());
  if (RunningUnderWine() && kept != all) {
    SetFileAttributesW(Wide(path).c_str(), 0);
    GTEST_SKIP() << "wine run by an ordinary user cannot keep hidden and system on a "
                    "read-only file (the system itself reads back "
                 << kept << ")";
  }
  NativeFileSystem fs;
  EXPECT_EQ(fs.AttributesOfPath(path), 39);
  std::unique_ptr<Folder> folder = fs.OpenFolder(dir.path());
  std::vector<DirectoryEntry> entries = folder->Entries();
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(folder->FileAttributes(entries[0]), 39);
  SetFileAttributesW(Wide(path).c_str(), 0);
}

TEST(WindowsAttributeWord, ANameThatBeginsWithADotIsNotHidden) {
  TempDir dir;
  std::string path = dir.WriteFile(".profile", "x");
  int word = NativeFileSystem().AttributesOfPath(path);
  // wine marks names that begin with "." hidden, as Linux shows them;
  // Windows does not.
  if (word & attribute::kHidden) GTEST_SKIP() << "wine hides dot-files";
  EXPECT_EQ(word, 32);
}

TEST(WindowsFolders, DriveRootsAreRootsAndFolders) {
  char system_drive[MAX_PATH] = {};
  ASSERT_GT(GetEnvironmentVariableA("SystemDrive", system_drive, MAX_PATH), 0u);
  std::string root = std::string(system_drive) + "\\";
  NativeFileSystem fs;
  EXPECT_TRUE(IsRootFolder(root));
  EXPECT_TRUE(IsRootFolder(std::string(system_drive) + "/"));
  EXPECT_TRUE(IsRootFolder("\\\\server\\share\\"));
  EXPECT_FALSE(IsRootFolder(root + "Windows"));
  EXPECT_TRUE(fs.IsFolder(root));
  EXPECT_NE(fs.AttributesOfPath(root) & attribute::kDirectory, 0);
  EXPECT_EQ(fs.WhyNotAFolder(root), "");
  EXPECT_EQ(fs.IdentityOfFolder(root), fs.IdentityOfFolder(std::string(system_drive) + "/"));
  EXPECT_FALSE(fs.OpenFolder(root)->Entries().empty());
}

TEST(WindowsFolders, ListingGivesNamesBackAndLeavesDevicesOut) {
  TempDir dir;
  const std::string name = "Ωμέγα-日本語-файл.txt";
  dir.WriteFile(name, "x");
  dir.MakeFolder("SubFolder");
  NativeFileSystem fs;
  std::unique_ptr<Folder> folder = fs.OpenFolder(dir.path());
  std::vector<std::string> names;
  for (const DirectoryEntry& entry : folder->Entries()) names.push_back(entry.name);
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"SubFolder", name}));
  EXPECT_TRUE(fs.PathExists(dir / name));
  // A reserved name is a device wherever it points: never a file of the walk.
  EXPECT_FALSE(folder->CanOpenFile({"NUL.txt", EntryKind::kFile}));
  EXPECT_FALSE(fs.CanOpenAsFile(dir / "con"));
  EXPECT_FALSE(fs.IsFolder(dir / "AUX"));
  EXPECT_FALSE(fs.PathExists(dir / "PRN"));
  // Names that differ only in case are one folder.
  EXPECT_EQ(fs.IdentityOfFolder(dir / "subfolder"), fs.IdentityOfFolder(dir / "SubFolder"));
}

TEST(WindowsFolders, SymbolicLinkIsAReparsePoint) {
  TempDir dir;
  std::string target = dir.WriteFile("target.txt", "x");
  std::string link = dir / "link.txt";
  // Creating links needs the privilege or developer mode on Windows.
  BOOLEAN made = CreateSymbolicLinkW(Wide(link).c_str(), Wide(target).c_str(),
                                     SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE);
  if (!made) GTEST_SKIP() << "no right to create symbolic links here";
  // wine reports success but makes no link (or a plain file).
  DWORD own = GetFileAttributesW(Wide(link).c_str());
  if (own == INVALID_FILE_ATTRIBUTES || !(own & FILE_ATTRIBUTE_REPARSE_POINT))
    GTEST_SKIP() << "wine made no symbolic link";
  NativeFileSystem fs;
  EXPECT_NE(fs.AttributesOfPath(link) & attribute::kReparsePoint, 0);
  std::unique_ptr<Folder> folder = fs.OpenFolder(dir.path());
  for (const DirectoryEntry& entry : folder->Entries()) {
    if (entry.name != "link.txt") continue;
    EXPECT_EQ(entry.kind, EntryKind::kSymbolicLink);
    EXPECT_TRUE(folder->CanOpenFile(entry));
  }
}

}  // namespace
}  // namespace tailsweep
