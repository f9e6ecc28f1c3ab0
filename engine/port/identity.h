// Where a file or folder lives: the same one however it is reached.
#pragma once

#include <compare>
#include <cstdint>

namespace tailsweep {

// On Linux the device and inode. On Windows the volume serial and the file
// ID, 128 bits where the system gives them (`inode` the low half,
// `inode_high` the high half), else the 64-bit file index. Some systems tell
// no usable ID (a share that reports zero): that identity is unknown, and an
// unknown identity is the same as nothing, itself included, so no decision
// can rest on it. Only known identities go into sets and maps.
struct DiskIdentity {
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  std::uint64_t inode_high = 0;
  bool known = true;

  // An identity on `device` whose file ID the system did not tell.
  static DiskIdentity Unknown(std::uint64_t device) { return {device, 0, 0, false}; }

  bool operator==(const DiskIdentity& other) const {
    return known && other.known && device == other.device && inode == other.inode &&
           inode_high == other.inode_high;
  }
  // Orders known identities for sets and maps.
  auto operator<=>(const DiskIdentity&) const = default;
};

using FileIdentity = DiskIdentity;
using FolderIdentity = DiskIdentity;

}  // namespace tailsweep
