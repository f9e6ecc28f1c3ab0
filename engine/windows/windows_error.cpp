/*
 * Turns a Windows error code into a PlatformError. The kind comes from groups of codes and the
 * reason from the system's message text, trimmed of its trailing break, spaces and period. A
 * sentence then names the action and the path.
 */
#include "engine/windows/windows_error.h"

#include <windows.h>

#include "engine/windows/wide_text.h"

namespace tailsweep {

ErrorKind ErrorKindOfWindowsCode(unsigned long code) {
  // A missing folder, drive, network path or share, or a path that is not a folder, counts as a
  // missing path, not a missing file; sharing and lock violations count as permission denied.
  switch (code) {
    case ERROR_FILE_NOT_FOUND:
      return ErrorKind::kNotFound;
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME:
    case ERROR_DIRECTORY:
      return ErrorKind::kPathNotFound;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    case ERROR_WRITE_PROTECT:
    case ERROR_NETWORK_ACCESS_DENIED:
    case ERROR_PRIVILEGE_NOT_HELD:
    case ERROR_USER_MAPPED_FILE:
      return ErrorKind::kPermissionDenied;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
    case ERROR_NOT_ENOUGH_QUOTA:
    case ERROR_FILE_TOO_LARGE:
      return ErrorKind::kDiskFull;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
      return ErrorKind::kAlreadyExists;
    case ERROR_FILENAME_EXCED_RANGE:
    case ERROR_INVALID_PARAMETER:
      return ErrorKind::kInvalidArgument;
    default:
      return ErrorKind::kOther;
  }
}

std::string WindowsMessage(unsigned long code) {
  wchar_t* text = nullptr;
  // FORMAT_MESSAGE_ALLOCATE_BUFFER has the system allocate the text and store its address through
  // the pointer's address, hence the cast; LocalFree releases it below. IGNORE_INSERTS keeps
  // %1-style inserts from being read as arguments.
  DWORD length = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, code, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  std::string message = length > 0 ? Utf8FromWide(std::wstring_view(text, length)) : "";
  if (text) LocalFree(text);
  // System messages end in a period and CR LF, and the caller adds its own period. For example,
  // "Access is denied.\r\n" becomes "Access is denied".
  while (!message.empty() && (message.back() == '\n' || message.back() == '\r' ||
                              message.back() == ' ' || message.back() == '.'))
    message.pop_back();
  // When the system has no text for the code, the number stands in, so the reason is never empty.
  if (message.empty()) message = "Windows error " + std::to_string(code);
  return message;
}

PlatformError ErrorFromWindowsCode(unsigned long code, const std::string& action,
                                   const std::string& path) {
  std::string reason = WindowsMessage(code);
  return PlatformError(ErrorKindOfWindowsCode(code),
                       "Cannot " + action + " \"" + path + "\": " + reason + ".", reason, path);
}

}  // namespace tailsweep
