// What the folder half of the file-system layer tells about entries: their
// kind as listed, a folder's identity, and the attribute word
// (engine/classic_attributes.h). No platform calls here.
#pragma once

#include <compare>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/port/classic_attributes.h"
#include "engine/port/identity.h"

namespace tailsweep {

// Longest usable path, counting everything but the terminating NUL byte.
inline constexpr std::size_t kMaxPathLength = 4095;
// Longest name of one entry.
inline constexpr std::size_t kMaxNameLength = 255;
// Why a path longer than kMaxPathLength is left out.
inline constexpr char kPathTooLongReason[] = "the path is longer than 4095 bytes";

// The walk lists no folder whose path (counting its final separator) is
// longer than kMaxWalkedFolderLength, measured by WalkedLength: on Linux the
// system's limit in bytes; on Windows the classic limit of 260 characters
// (UTF-16 units), which the walk keeps although the file layer reaches further.
#ifdef _WIN32
inline constexpr std::size_t kMaxWalkedFolderLength = 259;
inline constexpr char kWalkedFolderTooLongReason[] = "the path is 260 characters or longer";
#else
inline constexpr std::size_t kMaxWalkedFolderLength = kMaxPathLength;
inline constexpr const char* kWalkedFolderTooLongReason = kPathTooLongReason;
#endif
std::size_t WalkedLength(std::string_view path);

// True for a name that begins with "." (on Windows, where hidden is an
// attribute, for every name: only the attributes tell).
bool IsHiddenName(std::string_view name);

// True for "/" (and any run of "/"), the root folder; on Windows for a drive
// root ("C:\") or a network share's root (IsRootPath).
bool IsRootFolder(std::string_view path);

// What the folder listing says about an entry's kind, without asking further.
enum class EntryKind { kFolder, kFile, kSymbolicLink, kOther, kUnknown };

struct DirectoryEntry {
  std::string name;
  EntryKind kind = EntryKind::kUnknown;
};

// What is known of a folder reached from its parent.
struct FolderFacts {
  FolderIdentity identity;
  int attributes = 0;
};

}  // namespace tailsweep
