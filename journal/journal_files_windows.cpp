/*
 * Implements the Windows side of the same journal file functions. Paths are kept as UTF-8 and pass
 * to the wide API through Wide, which throws JournalError when a path is not valid UTF-8. Handle
 * owns one handle and WindowsJournalFile writes through it. No owner or permission bits are
 * checked here.
 */
#include <windows.h>

#include <cstdlib>

#include "engine/windows/wide_text.h"
#include "engine/windows/windows_error.h"
#include "journal/journal_files.h"
#include "journal/journal_record.h"

namespace tailsweep::journal {

namespace {

JournalError Unavailable(const std::string& what, const std::string& path, DWORD code) {
  return JournalError(
      JournalError::Kind::kUnavailable,
      "Cannot " + what + " the journal \"" + path + "\": " + WindowsMessage(code) + ".");
}

std::wstring Wide(const std::string& path) {
  std::optional<std::wstring> wide = WideFromUtf8(path);
  if (!wide)
    throw JournalError(JournalError::Kind::kUnavailable,
                       "Cannot use the journal \"" + path + "\": the name is not UTF-8.");
  return *wide;
}

std::string Joined(const std::string& folder, const std::string& name) {
  return folder.ends_with('\\') ? folder + name : folder + "\\" + name;
}

// INVALID_HANDLE_VALUE owns nothing, so it is never closed.
class Handle {
 public:
  explicit Handle(HANDLE handle) : handle_(handle) {}
  ~Handle() {
    if (handle_ != INVALID_HANDLE_VALUE) CloseHandle(handle_);
  }
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  HANDLE get() const { return handle_; }

 private:
  HANDLE handle_;
};

class WindowsJournalFile : public JournalFile {
 public:
  WindowsJournalFile(HANDLE handle, std::string path) : handle_(handle), path_(std::move(path)) {}

  void Append(std::string_view bytes) override {
    while (!bytes.empty()) {
      DWORD wrote = 0;
      // WriteFile takes a DWORD count, so each call asks for at most 1 GiB, and the loop continues
      // past short writes.
      DWORD want = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1u << 30));
      if (!WriteFile(handle_.get(), bytes.data(), want, &wrote, nullptr))
        throw Unavailable("write", path_, GetLastError());
      bytes.remove_prefix(wrote);
    }
  }
  void Sync() override {
    if (!FlushFileBuffers(handle_.get())) throw Unavailable("write", path_, GetLastError());
  }

 private:
  Handle handle_;
  std::string path_;
};

}  // namespace

std::string JournalFolderPath() {
  const wchar_t* local = _wgetenv(L"LOCALAPPDATA");
  // An empty LOCALAPPDATA counts as unset.
  if (local && local[0] != 0) return Utf8FromWide(local) + "\\Tailsweep\\journal";
  throw JournalError(JournalError::Kind::kUnavailable,
                     "Cannot find the journal's folder: LOCALAPPDATA is not set.");
}

// The folder under the user's own profile is private already; users are not
// numbered here.
std::uint32_t CurrentUser() { return 0; }

void CheckPrivateFolder(const std::string& path, bool create) {
  if (create) {
    // Searching from index 3 skips a drive root such as "C:\". Each prefix is made in turn, and
    // the pass with at == npos makes the whole path: "C:\a\b" gives "C:\a", then "C:\a\b". New
    // folders get default security.
    for (std::size_t at = path.find('\\', 3);; at = path.find('\\', at + 1)) {
      std::string part = path.substr(0, at);
      if (!CreateDirectoryW(Wide(part).c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS)
        throw Unavailable("make the folder of", path, GetLastError());
      if (at == std::string::npos) break;
    }
  }
  DWORD attributes = GetFileAttributesW(Wide(path).c_str());
  // Any failure to read the attributes, not only a missing path, is reported as kNotFound.
  if (attributes == INVALID_FILE_ATTRIBUTES)
    throw JournalError(JournalError::Kind::kNotFound,
                       "No journal is kept yet: \"" + path + "\" does not exist.");
  // A reparse point, such as a junction to a folder, is refused in the same way as a non-folder.
  if (!(attributes & FILE_ATTRIBUTE_DIRECTORY) || (attributes & FILE_ATTRIBUTE_REPARSE_POINT))
    throw JournalError(JournalError::Kind::kUnavailable,
                       "Cannot use the journal \"" + path + "\": it is not a folder.");
}

std::unique_ptr<JournalFile> CreateJournalFile(const std::string& folder, const std::string& name) {
  const std::string path = Joined(folder, name);
  // CREATE_NEW fails with ERROR_FILE_EXISTS on a taken name, which is returned as nullptr.
  // FILE_SHARE_READ lets the file be read while it is still being written.
  HANDLE handle = CreateFileW(Wide(path).c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                              CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    DWORD code = GetLastError();
    if (code == ERROR_FILE_EXISTS) return nullptr;
    throw Unavailable("create", path, code);
  }
  return std::make_unique<WindowsJournalFile>(handle, path);
}

std::string ReadJournalFile(const std::string& folder, const std::string& name) {
  const std::string path = Joined(folder, name);
  // A run's journal may be open for writing still: its whole frames are read.
  Handle handle(CreateFileW(Wide(path).c_str(), GENERIC_READ,
                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
  // With FILE_FLAG_OPEN_REPARSE_POINT a link is opened as itself, not followed to its target. Both
  // not-found codes map to kNotFound.
  if (handle.get() == INVALID_HANDLE_VALUE) {
    DWORD code = GetLastError();
    if (code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND)
      throw JournalError(JournalError::Kind::kNotFound, "There is no journal \"" + path + "\".");
    throw Unavailable("read", path, code);
  }
  std::string bytes;
  char block[1 << 16];
  for (;;) {
    DWORD got = 0;
    // A successful ReadFile that reports 0 bytes marks the end of the file.
    if (!ReadFile(handle.get(), block, sizeof block, &got, nullptr))
      throw Unavailable("read", path, GetLastError());
    if (got == 0) break;
    bytes.append(block, got);
  }
  return bytes;
}

std::vector<JournalFileEntry> ListJournalFiles(const std::string& folder) {
  std::vector<JournalFileEntry> entries;
  WIN32_FIND_DATAW found;
  // "*" matches every entry, and the suffix and directory tests below pick out the journal files.
  // No match at all returns an empty list rather than failing.
  HANDLE search = FindFirstFileW(Wide(Joined(folder, "*")).c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) {
    if (GetLastError() == ERROR_FILE_NOT_FOUND) return entries;
    throw Unavailable("list", folder, GetLastError());
  }
  do {
    std::string name = Utf8FromWide(found.cFileName);
    if (!name.ends_with(kJournalSuffix) || (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
      continue;
    // The size arrives as two 32-bit halves, joined high then low.
    entries.push_back(
        {name, (static_cast<std::uint64_t>(found.nFileSizeHigh) << 32) | found.nFileSizeLow});
  } while (FindNextFileW(search, &found));
  FindClose(search);
  return entries;
}

void RemoveJournalFile(const std::string& folder, const std::string& name) {
  const std::string path = Joined(folder, name);
  if (!DeleteFileW(Wide(path).c_str()) && GetLastError() != ERROR_FILE_NOT_FOUND)
    throw Unavailable("remove", path, GetLastError());
}

}  // namespace tailsweep::journal
