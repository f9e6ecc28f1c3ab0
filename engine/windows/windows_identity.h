// The identity of what a Windows handle leads to. Used only inside the
// Windows implementation.
#pragma once

#include <cstdint>

#include "engine/port/identity.h"

namespace tailsweep {

// The volume serial with the 128-bit file ID (FileIdInfo), which the system
// promises unique on its volume where the 64-bit index is not (ReFS). Where
// the system has no 128-bit ID (before Windows 8, or it reports zero), the
// 64-bit file index and volume serial that GetFileInformationByHandle gave.
// A file ID of zero or -1 (the invalid ID) is unknown.
DiskIdentity IdentityOfHandle(void* handle, std::uint32_t volume_serial, std::uint64_t file_index);

// The identity of a 128-bit file ID (its 16 bytes as FILE_ID_128 holds
// them); unknown when zero (the file system has no such ID) or -1.
struct FileId128 {
  unsigned char bytes[16];
};
DiskIdentity IdentityOfFileId(std::uint64_t volume_serial, const FileId128& id);
// The identity of a 64-bit file index.
DiskIdentity IdentityOfFileIndex(std::uint64_t volume_serial, std::uint64_t index);

}  // namespace tailsweep
