/*
 * Implements the File interface over one Windows handle. Reads and writes pass their offset in an
 * OVERLAPPED instead of moving the handle's file pointer, and Write keeps its own position_. Every
 * write or truncation drops the FileInfo stored by KeepInfo, so Info asks the system again. Free
 * functions read a handle's facts, its final name and its owner; the owner check compares against
 * the process token's user and default owner, each read once per process. A temporary result file
 * is removed either by the delete-on-close mark or by the destructor, but not both.
 */
#include "engine/windows/windows_file.h"

#include <aclapi.h>
#include <windows.h>

#include <algorithm>
#include <vector>

#include "engine/windows/windows_error.h"
#include "engine/windows/windows_identity.h"

namespace tailsweep {

namespace {

// Adds the stage that failed to the platform error, so callers can tell read failures from write
// failures.
FileError Fail(DWORD code, const std::string& action, const std::string& path, FileStage stage) {
  return FileError(ErrorFromWindowsCode(code, action, path), stage);
}

// One piece of the running user's token (TokenUser or TokenOwner), kept for the run.
std::vector<unsigned char> TokenPart(TOKEN_INFORMATION_CLASS part) {
  HANDLE token = nullptr;
  // Any failure yields an empty buffer, which the callers turn into a null SID.
  if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) return {};
  DWORD size = 0;
  // This first call passes no buffer; it fails as expected and only reports the size the second
  // call needs.
  GetTokenInformation(token, part, nullptr, 0, &size);
  std::vector<unsigned char> buffer(size);
  if (size == 0 || !GetTokenInformation(token, part, buffer.data(), size, &size)) buffer.clear();
  CloseHandle(token);
  return buffer;
}

PSID RunnerUser() {
  // The token part is read on first use and kept for the process's life; the returned SID points
  // into this buffer, so the buffer must outlive every use.
  static std::vector<unsigned char> user = TokenPart(TokenUser);
  return user.empty() ? nullptr : reinterpret_cast<TOKEN_USER*>(user.data())->User.Sid;
}

PSID RunnersNewFileOwner() {
  static std::vector<unsigned char> owner = TokenPart(TokenOwner);
  return owner.empty() ? nullptr : reinterpret_cast<TOKEN_OWNER*>(owner.data())->Owner;
}

}  // namespace

std::optional<FileInfo> InfoOfHandle(void* handle) {
  BY_HANDLE_FILE_INFORMATION facts;
  if (!GetFileInformationByHandle(handle, &facts)) return std::nullopt;
  FileInfo info;
  // Anything that is neither a folder nor a disk file, such as a pipe or a character device,
  // becomes kOther.
  bool folder = facts.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY;
  info.kind = folder                                  ? FileKind::kFolder
              : GetFileType(handle) == FILE_TYPE_DISK ? FileKind::kRegular
                                                      : FileKind::kOther;
  // The 64-bit file index is joined from two 32-bit halves and, with the volume serial, is passed
  // on with the handle to build the identity.
  info.identity = IdentityOfHandle(
      handle, facts.dwVolumeSerialNumber,
      (static_cast<std::uint64_t>(facts.nFileIndexHigh) << 32) | facts.nFileIndexLow);
  info.size = (static_cast<std::uint64_t>(facts.nFileSizeHigh) << 32) | facts.nFileSizeLow;
  // The read-only attribute is the one permission a Windows file carries itself.
  bool read_only = facts.dwFileAttributes & FILE_ATTRIBUTE_READONLY;
  // The Windows attributes are mapped to POSIX-style bits: folders get 0777, read-only files 0444
  // and other files 0666.
  info.permissions = folder ? 0777 : read_only ? 0444 : 0666;
  info.hard_links = facts.nNumberOfLinks;
  return info;
}

namespace {

std::wstring LastName(std::wstring path) {
  std::size_t last = path.find_last_of(L'\\');
  // A path with no backslash is its own last name.
  return last == std::wstring::npos ? path : path.substr(last + 1);
}

}  // namespace

std::optional<std::wstring> FinalNameOfHandle(void* handle) {
  DWORD flags = FILE_NAME_NORMALIZED | VOLUME_NAME_DOS;
  // The sizing call returns the length including the terminating NUL, and the filling call returns
  // it without the NUL. So length < size means success, and resize drops the NUL; if the path grew
  // between the calls, the fallback below is used.
  DWORD length = GetFinalPathNameByHandleW(handle, nullptr, 0, flags);
  if (length > 0) {
    std::wstring path(length, L'\0');
    length = GetFinalPathNameByHandleW(handle, path.data(), length, flags);
    if (length > 0 && length < path.size()) {
      path.resize(length);
      return LastName(path);
    }
  }
  // A volume without a drive letter has no DOS path; the name within the volume will do.
  std::vector<unsigned char> buffer(sizeof(FILE_NAME_INFO) + 32768 * sizeof(wchar_t));
  if (!GetFileInformationByHandleEx(handle, FileNameInfo, buffer.data(),
                                    static_cast<DWORD>(buffer.size())))
    return std::nullopt;
  const auto* info = reinterpret_cast<const FILE_NAME_INFO*>(buffer.data());
  return LastName(std::wstring(info->FileName, info->FileNameLength / sizeof(wchar_t)));
}

bool OwnedByRunner(void* handle) {
  PSID owner = nullptr;
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  // The owner SID points into descriptor, so every comparison happens before LocalFree releases
  // it.
  if (GetSecurityInfo(handle, SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION, &owner, nullptr, nullptr,
                      nullptr, &descriptor) != ERROR_SUCCESS)
    return false;
  PSID user = RunnerUser();
  PSID new_file_owner = RunnersNewFileOwner();
  // A null owner, or a token part that could not be read, counts as not owned.
  bool mine = owner && ((user && EqualSid(owner, user)) ||
                        (new_file_owner && EqualSid(owner, new_file_owner)));
  LocalFree(descriptor);
  return mine;
}

WindowsFile::~WindowsFile() {
  // If RemoveOnClose marked the file, closing the handle already removes it and DeleteFileW is
  // skipped; otherwise the temporary name is deleted after the handle closes.
  if (handle_ != INVALID_HANDLE_VALUE) CloseHandle(handle_);
  if (!temp_name_.empty() && !removed_on_close_) DeleteFileW(temp_name_.c_str());
}

bool WindowsFile::RemoveOnClose(bool remove) {
  FILE_DISPOSITION_INFO disposition{};
  disposition.DeleteFile = remove;
  // removed_on_close_ changes only when the system accepted the mark, so a refused mark still
  // leaves the destructor to delete the name.
  if (!SetFileInformationByHandle(handle_, FileDispositionInfo, &disposition, sizeof disposition))
    return false;
  removed_on_close_ = remove;
  return true;
}

void WindowsFile::CloseForNaming() {
  if (handle_ != INVALID_HANDLE_VALUE) CloseHandle(handle_);
  // The handle is left invalid so that the destructor and Close do not close it again; TakeHandle
  // supplies the new one.
  handle_ = INVALID_HANDLE_VALUE;
}

FileInfo WindowsFile::Info() {
  // Only a value stored by KeepInfo is served from memory; a fresh query is returned without being
  // stored.
  if (info_) return *info_;
  std::optional<FileInfo> info = InfoOfHandle(handle_);
  if (!info) throw Fail(GetLastError(), "query", path_, FileStage::kRead);
  return *info;
}

std::uint64_t WindowsFile::CurrentSize() {
  LARGE_INTEGER size;
  if (!GetFileSizeEx(handle_, &size)) throw Fail(GetLastError(), "query", path_, FileStage::kRead);
  return static_cast<std::uint64_t>(size.QuadPart);
}

std::size_t WindowsFile::ReadAt(std::uint64_t offset, char* buffer, std::size_t size) {
  std::size_t done = 0;
  while (done < size) {
    std::uint64_t at = offset + done;
    OVERLAPPED where{};
    where.Offset = static_cast<DWORD>(at);
    where.OffsetHigh = static_cast<DWORD>(at >> 32);
    // Each call asks for at most 1 GiB, so the count fits a DWORD; a 3 GiB read takes three calls.
    DWORD want = static_cast<DWORD>(std::min<std::size_t>(size - done, 1u << 30));
    DWORD got = 0;
    if (!ReadFile(handle_, buffer + done, want, &got, &where)) {
      DWORD code = GetLastError();
      // A positioned read at or past the end reports ERROR_HANDLE_EOF or returns zero bytes;
      // either way the loop ends and the short count read so far is returned.
      if (code == ERROR_HANDLE_EOF) break;
      throw Fail(code, "read", path_, FileStage::kRead);
    }
    if (got == 0) break;
    done += got;
  }
  return done;
}

void WindowsFile::Write(std::string_view bytes) {
  while (!bytes.empty()) {
    OVERLAPPED where{};
    where.Offset = static_cast<DWORD>(position_);
    where.OffsetHigh = static_cast<DWORD>(position_ >> 32);
    DWORD want = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1u << 30));
    DWORD wrote = 0;
    // The stored info is dropped before each write, so even a failed or partial write leaves no
    // stale size behind.
    info_.reset();
    if (!WriteFile(handle_, bytes.data(), want, &wrote, &where))
      throw Fail(GetLastError(), "write", path_, FileStage::kWrite);
    position_ += wrote;
    bytes.remove_prefix(wrote);
  }
}

void WindowsFile::WriteAt(std::uint64_t offset, std::string_view bytes) {
  while (!bytes.empty()) {
    OVERLAPPED where{};
    where.Offset = static_cast<DWORD>(offset);
    where.OffsetHigh = static_cast<DWORD>(offset >> 32);
    DWORD want = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1u << 30));
    DWORD wrote = 0;
    info_.reset();
    if (!WriteFile(handle_, bytes.data(), want, &wrote, &where))
      throw Fail(GetLastError(), "write", path_, FileStage::kWrite);
    offset += wrote;
    bytes.remove_prefix(wrote);
  }
}

void WindowsFile::SyncData() {
  if (!FlushFileBuffers(handle_)) throw Fail(GetLastError(), "write", path_, FileStage::kWrite);
}

void WindowsFile::Truncate(std::uint64_t size) {
  info_.reset();
  LARGE_INTEGER end;
  end.QuadPart = static_cast<LONGLONG>(size);
  // SetEndOfFile cuts at the handle's file pointer, so the pointer is moved to the new size first;
  // the positioned reads and writes do not depend on it.
  if (!SetFilePointerEx(handle_, end, nullptr, FILE_BEGIN) || !SetEndOfFile(handle_))
    throw Fail(GetLastError(), "shorten", path_, FileStage::kWrite);
}

void WindowsFile::Close() {
  // The member is cleared before CloseHandle, so a throw leaves no handle for the destructor to
  // close a second time.
  HANDLE handle = handle_;
  handle_ = INVALID_HANDLE_VALUE;
  if (handle != INVALID_HANDLE_VALUE && !CloseHandle(handle))
    throw Fail(GetLastError(), "close", path_, FileStage::kWrite);
}

}  // namespace tailsweep
