// Identities on Windows: the volume serial with the 128-bit file ID where
// the system gives it, else the 64-bit index; a zero or invalid ID is
// unknown and matches nothing.
#include "engine/windows/windows_identity.h"

#include <gtest/gtest.h>
#include <windows.h>

#include "engine/windows/windows_file_system.h"
#include "engine/windows/windows_paths.h"
#include "testsupport/temp_dir.h"

namespace tailsweep {
namespace {

FileId128 IdOf(std::uint64_t low, std::uint64_t high) {
  FileId128 id;
  for (int i = 0; i < 8; ++i) {
    id.bytes[i] = static_cast<unsigned char>(low >> (8 * i));
    id.bytes[8 + i] = static_cast<unsigned char>(high >> (8 * i));
  }
  return id;
}

TEST(WindowsIdentity, ZeroAndInvalidIdsAreUnknown) {
  struct Case {
    std::string name;
    DiskIdentity identity;
    bool known;
    std::uint64_t low, high;
  };
  const std::uint64_t kAllOnes = ~std::uint64_t{0};
  const Case cases[] = {
      {"128-bit zero", IdentityOfFileId(7, IdOf(0, 0)), false, 0, 0},
      {"128-bit -1", IdentityOfFileId(7, IdOf(kAllOnes, kAllOnes)), false, 0, 0},
      {"128-bit low half only", IdentityOfFileId(7, IdOf(5, 0)), true, 5, 0},
      {"128-bit high half only", IdentityOfFileId(7, IdOf(0, 9)), true, 0, 9},
      {"128-bit low half -1", IdentityOfFileId(7, IdOf(kAllOnes, 1)), true, kAllOnes, 1},
      {"64-bit zero", IdentityOfFileIndex(7, 0), false, 0, 0},
      {"64-bit -1", IdentityOfFileIndex(7, kAllOnes), false, 0, 0},
      {"64-bit", IdentityOfFileIndex(7, 5), true, 5, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.identity.known, c.known);
    EXPECT_EQ(c.identity.device, 7u);
    EXPECT_EQ(c.identity.inode, c.low);
    EXPECT_EQ(c.identity.inode_high, c.high);
    EXPECT_EQ(c.identity == c.identity, c.known);
  }
  // Two files whose 128-bit IDs differ only in the high half are two files.
  EXPECT_FALSE(IdentityOfFileId(7, IdOf(5, 1)) == IdentityOfFileId(7, IdOf(5, 2)));
}

// What a handle's identity comes from: the 128-bit ID when the system gives
// one (Windows 8 and later; wine too), else the 64-bit index. On real
// Windows with NTFS both exist and the 128-bit one is taken; only a ReFS
// volume gives a high half, which neither wine nor CI can show.
TEST(WindowsIdentity, IsTheFileIdWhereTheSystemGivesIt) {
  TempDir dir;
  const std::string path = dir.WriteFile("a.txt", "a");
  HANDLE handle = CreateFileW(SystemPath(path)->c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE,
                              nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(handle, INVALID_HANDLE_VALUE);
  BY_HANDLE_FILE_INFORMATION facts;
  ASSERT_TRUE(GetFileInformationByHandle(handle, &facts));
  const std::uint64_t index =
      (static_cast<std::uint64_t>(facts.nFileIndexHigh) << 32) | facts.nFileIndexLow;
  struct {
    ULONGLONG volume_serial;
    FileId128 id;
  } answer{};
  bool has_id = GetFileInformationByHandleEx(handle, static_cast<FILE_INFO_BY_HANDLE_CLASS>(18),
                                             &answer, sizeof answer);
  DiskIdentity identity = IdentityOfHandle(handle, facts.dwVolumeSerialNumber, index);
  CloseHandle(handle);

  DiskIdentity from_id = IdentityOfFileId(answer.volume_serial, answer.id);
  if (has_id && from_id.known) {
    EXPECT_EQ(identity, from_id);
  } else {
    EXPECT_EQ(identity, IdentityOfFileIndex(facts.dwVolumeSerialNumber, index));
  }
  EXPECT_TRUE(identity.known);

  // The layer reports the same, for the file and for a hard link to it.
  WindowsFileSystem fs;
  const std::string link = dir / "link.txt";
  ASSERT_TRUE(CreateHardLinkW(SystemPath(link)->c_str(), SystemPath(path)->c_str(), nullptr));
  EXPECT_EQ(fs.Stat(path)->identity, identity);
  EXPECT_EQ(fs.OpenForReading(link)->Info().identity, identity);
  EXPECT_FALSE(fs.Stat(dir.WriteFile("b.txt", "a"))->identity == identity);
  // Folders too, asked by path and opened.
  std::optional<FolderIdentity> folder = fs.IdentityOfFolder(dir.path());
  ASSERT_TRUE(folder);
  EXPECT_TRUE(folder->known);
  EXPECT_EQ(fs.OpenFolder(dir.path())->Identity(), *folder);
}

}  // namespace
}  // namespace tailsweep
