// The path questions of WindowsFileSystem, and the helpers its folders share.
#include <windows.h>

#include "engine/port/path_rules.h"
#include "engine/windows/windows_error.h"
#include "engine/windows/windows_file_system.h"
#include "engine/windows/windows_folder.h"
#include "engine/windows/windows_identity.h"
#include "engine/windows/windows_paths.h"

namespace tailsweep {

namespace windows_folder {

// The six bits that pass into the attribute word; any other bit is dropped, so
// FILE_ATTRIBUTE_NORMAL alone gives 0 and read-only with archive gives 1 | 32 = 33.
constexpr DWORD kWordBits = FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN |
                            FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_DIRECTORY |
                            FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_REPARSE_POINT;
// Because each word bit equals its Windows bit, WordOf only masks and never translates; a mismatch
// stops the build here.
static_assert(attribute::kReadOnly == FILE_ATTRIBUTE_READONLY &&
              attribute::kHidden == FILE_ATTRIBUTE_HIDDEN &&
              attribute::kSystem == FILE_ATTRIBUTE_SYSTEM &&
              attribute::kDirectory == FILE_ATTRIBUTE_DIRECTORY &&
              attribute::kArchive == FILE_ATTRIBUTE_ARCHIVE &&
              attribute::kReparsePoint == FILE_ATTRIBUTE_REPARSE_POINT);

int WordOf(unsigned long attributes) { return static_cast<int>(attributes & kWordBits); }

PlatformError FolderError(unsigned long code, const std::string& action, const std::string& path) {
  PlatformError error = ErrorFromWindowsCode(code, action, path);
  // Only "file not found" is recast, keeping its description and cause; every other code keeps the
  // kind ErrorFromWindowsCode chose.
  if (code != ERROR_FILE_NOT_FOUND) return error;
  return PlatformError(ErrorKind::kPathNotFound, error.description(), error.cause());
}

unsigned long OwnAttributes(const std::string& path) {
  std::optional<std::wstring> wide = SystemPath(path);
  // A path that SystemPath cannot convert still leaves a reason in GetLastError, as callers read
  // it after INVALID_FILE_ATTRIBUTES.
  if (!wide) {
    SetLastError(ERROR_INVALID_NAME);
    return INVALID_FILE_ATTRIBUTES;
  }
  return GetFileAttributesW(wide->c_str());
}

bool Target::folder() const { return attributes & FILE_ATTRIBUTE_DIRECTORY; }

std::optional<Target> TargetOf(const std::string& path) {
  std::optional<std::wstring> wide = SystemPath(path);
  // Device names are refused before CreateFileW could open the device.
  if (!wide || NamesAWindowsDevice(path, '\\')) {
    SetLastError(ERROR_INVALID_NAME);
    return std::nullopt;
  }
  // No access asked for: only the facts, following links; folders too.
  HANDLE handle =
      CreateFileW(wide->c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                  OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return std::nullopt;
  BY_HANDLE_FILE_INFORMATION facts;
  // A handle to a pipe or character device counts as unreachable, like a failed query.
  bool known = GetFileInformationByHandle(handle, &facts) && GetFileType(handle) == FILE_TYPE_DISK;
  // Saved before CloseHandle, which may overwrite the last error, and put back below for the
  // caller.
  DWORD code = GetLastError();
  Target target;
  if (known)
    target = Target{facts.dwFileAttributes,
                    IdentityOfHandle(handle, facts.dwVolumeSerialNumber,
                                     (static_cast<std::uint64_t>(facts.nFileIndexHigh) << 32) |
                                         facts.nFileIndexLow)};
  CloseHandle(handle);
  if (!known) {
    SetLastError(code);
    return std::nullopt;
  }
  return target;
}

}  // namespace windows_folder

using namespace windows_folder;

std::optional<FolderIdentity> WindowsFileSystem::IdentityOfFolder(const std::string& path) {
  if (path.empty()) return std::nullopt;
  std::optional<Target> target = TargetOf(path);
  // A path that reaches a file, or nothing, has no folder identity.
  if (!target || !target->folder()) return std::nullopt;
  return target->identity;
}

std::string WindowsFileSystem::WhyNotAFolder(const std::string& path) {
  // Length is checked first, so an overlong path is never converted or opened.
  if (path.size() > kMaxPathLength) return kPathTooLongReason;
  if (path.empty()) return WindowsMessage(ERROR_PATH_NOT_FOUND);
  std::optional<Target> target = TargetOf(path);
  if (!target) return WindowsMessage(GetLastError());
  // An empty reason means a folder; a file gives the "directory name is invalid" message.
  if (!target->folder()) return WindowsMessage(ERROR_DIRECTORY);
  return "";
}

int WindowsFileSystem::AttributesOfPath(const std::string& path) {
  if (path.empty()) throw FolderError(ERROR_PATH_NOT_FOUND, "read the attributes of", path);
  // OwnAttributes does not follow links, so a symbolic link reports its own reparse-point bit
  // rather than its target's.
  std::string trimmed = WithoutFinalSeparators(path, '\\');
  DWORD own = OwnAttributes(trimmed);
  if (own == INVALID_FILE_ATTRIBUTES) {
    DWORD code = GetLastError();
    // A path written as a folder ("name\") that is missing is a missing path.
    bool as_folder = path.back() == '\\' || path.back() == '/';
    // Only the folder form goes through FolderError, so a missing "name\" is "path not found".
    if (as_folder) throw FolderError(code, "read the attributes of", path);
    throw ErrorFromWindowsCode(code, "read the attributes of", path);
  }
  return WordOf(own);
}

bool WindowsFileSystem::CanOpenAsFile(const std::string& path) {
  if (path.empty() || path.size() > kMaxPathLength) return false;
  std::optional<Target> target = TargetOf(path);
  // TargetOf follows links, so a link to a file counts as a file and a link to a folder does not.
  return target && !target->folder();
}

}  // namespace tailsweep
