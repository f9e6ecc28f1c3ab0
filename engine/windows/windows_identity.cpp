#include "engine/windows/windows_identity.h"

#include <windows.h>

#include <cstring>

namespace tailsweep {

namespace {

// FILE_ID_INFO and FileIdInfo exist from Windows 8 on; the build targets
// Windows 7, where the query fails and the 64-bit index serves.
struct FileIdInfoAnswer {
  ULONGLONG volume_serial;
  FileId128 id;
};
constexpr auto kFileIdInfo = static_cast<FILE_INFO_BY_HANDLE_CLASS>(18);

constexpr std::uint64_t kInvalidId = ~std::uint64_t{0};

}  // namespace

DiskIdentity IdentityOfFileIndex(std::uint64_t volume_serial, std::uint64_t index) {
  if (index == 0 || index == kInvalidId) return DiskIdentity::Unknown(volume_serial);
  return DiskIdentity{volume_serial, index};
}

DiskIdentity IdentityOfFileId(std::uint64_t volume_serial, const FileId128& id) {
  std::uint64_t low = 0, high = 0;
  std::memcpy(&low, id.bytes, sizeof low);
  std::memcpy(&high, id.bytes + sizeof low, sizeof high);
  bool zero = low == 0 && high == 0;
  if (zero || (low == kInvalidId && high == kInvalidId))
    return DiskIdentity::Unknown(volume_serial);
  return DiskIdentity{volume_serial, low, high};
}

DiskIdentity IdentityOfHandle(void* handle, std::uint32_t volume_serial, std::uint64_t file_index) {
  FileIdInfoAnswer answer{};
  if (GetFileInformationByHandleEx(handle, kFileIdInfo, &answer, sizeof answer)) {
    DiskIdentity identity = IdentityOfFileId(answer.volume_serial, answer.id);
    // Zero tells that the file system has no 128-bit ID: its 64-bit index
    // may still serve.
    if (identity.known) return identity;
    return IdentityOfFileIndex(answer.volume_serial, file_index);
  }
  return IdentityOfFileIndex(volume_serial, file_index);
}

}  // namespace tailsweep
