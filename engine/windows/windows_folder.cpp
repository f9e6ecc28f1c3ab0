// The folder half of WindowsFileSystem: one folder, listed with
// FindFirstFileExW and asked about entry by entry; the attribute word is the
// entries' real attributes.
#include "engine/windows/windows_folder.h"

#include <windows.h>

#include "engine/port/path_rules.h"
#include "engine/windows/wide_text.h"
#include "engine/windows/windows_error.h"
#include "engine/windows/windows_file_system.h"
#include "engine/windows/windows_paths.h"

namespace tailsweep {

namespace {

using namespace windows_folder;

std::string Join(const std::string& folder, const std::string& name) {
  if (!folder.empty() && (folder.back() == '\\' || folder.back() == '/')) return folder + name;
  return folder + "\\" + name;
}

bool IsLinkTag(DWORD tag) {
  return tag == IO_REPARSE_TAG_SYMLINK || tag == IO_REPARSE_TAG_MOUNT_POINT;
}

bool Missing(DWORD code) { return code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND; }

class WindowsFolder : public Folder {
 public:
  // Opens the folder (following links). Throws PlatformError.
  explicit WindowsFolder(const std::string& path) : path_(path) {
    if (OwnAttributes(path) == INVALID_FILE_ATTRIBUTES)
      throw FolderError(GetLastError(), "open folder", path);
    std::optional<Target> target = TargetOf(path);
    if (!target) throw FolderError(GetLastError(), "open folder", path);
    if (!target->folder()) throw FolderError(ERROR_DIRECTORY, "open folder", path);
    identity_ = target->identity;
  }

  const std::string& path() const override { return path_; }
  FolderIdentity Identity() const override { return identity_; }

  std::vector<DirectoryEntry> Entries() override {
    std::optional<std::wstring> pattern = SystemPath(Join(path_, "*"));
    if (!pattern) throw FolderError(ERROR_INVALID_NAME, "list folder", path_);
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileExW(pattern->c_str(), FindExInfoBasic, &found,
                                     FindExSearchNameMatch, nullptr, FIND_FIRST_EX_LARGE_FETCH);
    std::vector<DirectoryEntry> entries;
    if (search == INVALID_HANDLE_VALUE) {
      DWORD code = GetLastError();
      if (code == ERROR_FILE_NOT_FOUND) return entries;  // an empty drive root has no "." either
      throw FolderError(code, "list folder", path_);
    }
    do {
      std::wstring_view name = found.cFileName;
      if (name == L"." || name == L"..") continue;
      EntryKind kind = EntryKind::kFile;
      if ((found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) && IsLinkTag(found.dwReserved0))
        kind = EntryKind::kSymbolicLink;
      else if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
        kind = EntryKind::kFolder;
      entries.push_back({Utf8FromWide(name), kind});
    } while (FindNextFileW(search, &found));
    DWORD code = GetLastError();
    FindClose(search);
    if (code != ERROR_NO_MORE_FILES) throw FolderError(code, "list folder", path_);
    return entries;
  }

  bool CanOpenFile(const DirectoryEntry& entry) override {
    if (entry.kind == EntryKind::kFolder || entry.kind == EntryKind::kOther) return false;
    std::string path = Join(path_, entry.name);
    if (path.size() > kMaxPathLength) return false;
    if (entry.kind == EntryKind::kFile) return !NamesAWindowsDevice(entry.name, '\\');
    std::optional<Target> target = TargetOf(path);
    return target && !target->folder();
  }

  std::string WhyFileIsRefused(const DirectoryEntry& entry) override {
    if (entry.kind == EntryKind::kFolder || entry.kind == EntryKind::kOther) return "";
    std::string path = Join(path_, entry.name);
    if (OwnAttributes(path) == INVALID_FILE_ATTRIBUTES)
      return "the file cannot be reached: " + WindowsMessage(GetLastError());
    std::optional<Target> target = TargetOf(path);
    if (!target) {
      DWORD code = GetLastError();
      if (Missing(code)) return "";  // a link that leads nowhere
      return "the file cannot be reached: " + WindowsMessage(code);
    }
    if (target->folder()) return "";
    if (path.size() > kMaxPathLength) return kPathTooLongReason;
    return "";
  }

  int FileAttributes(const DirectoryEntry& entry) override {
    std::string path = Join(path_, entry.name);
    DWORD own = OwnAttributes(path);
    if (own == INVALID_FILE_ATTRIBUTES)
      throw ErrorFromWindowsCode(GetLastError(), "read the attributes of", path);
    return WordOf(own);
  }

  std::optional<FolderFacts> SubFolder(const DirectoryEntry& entry) override {
    if (entry.kind == EntryKind::kFile || entry.kind == EntryKind::kOther) return std::nullopt;
    std::string path = Join(path_, entry.name);
    DWORD own = OwnAttributes(path);
    if (own == INVALID_FILE_ATTRIBUTES) {
      DWORD code = GetLastError();
      if (Missing(code)) return std::nullopt;  // gone since the listing
      throw FolderError(code, "examine", path);
    }
    std::optional<Target> target = TargetOf(path);
    if (!target) {
      DWORD code = GetLastError();
      // A link that leads nowhere or out of reach is no folder.
      if (entry.kind == EntryKind::kSymbolicLink || Missing(code)) return std::nullopt;
      throw FolderError(code, "examine", path);
    }
    if (!target->folder()) return std::nullopt;
    return FolderFacts{target->identity, WordOf(own)};
  }

 private:
  std::string path_;
  FolderIdentity identity_;
};

}  // namespace

std::unique_ptr<Folder> WindowsFileSystem::OpenFolder(const std::string& path) {
  return std::make_unique<WindowsFolder>(path);
}

}  // namespace tailsweep
