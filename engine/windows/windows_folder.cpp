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

// Lists and examines one folder by its path: the constructor checks that the path leads to a
// folder and records its identity, Entries lists and classifies the names, and every question
// about an entry rebuilds the entry's path with Join and asks the system again, so an entry may
// have changed or vanished since it was listed. Files and folders below are opened through the
// WindowsFileSystem held by reference, which must outlive every folder it opened. Join adds a
// backslash unless the folder already ends in either separator: "C:\\" and "a" give "C:\\a",
// "C:\\x" and "a" give "C:\\x\\a".
std::string Join(const std::string& folder, const std::string& name) {
  if (!folder.empty() && (folder.back() == '\\' || folder.back() == '/')) return folder + name;
  return folder + "\\" + name;
}

// Only symbolic links and mount points count as links; an entry with any other reparse tag is
// classified by its directory bit alone.
bool IsLinkTag(DWORD tag) {
  return tag == IO_REPARSE_TAG_SYMLINK || tag == IO_REPARSE_TAG_MOUNT_POINT;
}

bool Missing(DWORD code) { return code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND; }

class WindowsFolder : public Folder {
 public:
  // Opens the folder (following links). Throws PlatformError.
  WindowsFolder(const std::string& path, WindowsFileSystem& fs) : path_(path), fs_(fs) {
    // GetLastError is read right after each failing call, before anything else can change it.
    if (OwnAttributes(path) == INVALID_FILE_ATTRIBUTES)
      throw FolderError(GetLastError(), "open folder", path);
    std::optional<Target> target = TargetOf(path);
    if (!target) throw FolderError(GetLastError(), "open folder", path);
    // A path that leads to something other than a folder is refused with ERROR_DIRECTORY.
    if (!target->folder()) throw FolderError(ERROR_DIRECTORY, "open folder", path);
    identity_ = target->identity;
  }

  const std::string& path() const override { return path_; }
  FolderIdentity Identity() const override { return identity_; }

  std::vector<DirectoryEntry> Entries() override {
    // A path that is not valid UTF-8 cannot be listed and fails as ERROR_INVALID_NAME.
    std::optional<std::wstring> pattern = SystemPath(Join(path_, "*"));
    if (!pattern) throw FolderError(ERROR_INVALID_NAME, "list folder", path_);
    WIN32_FIND_DATAW found;
    // FindExInfoBasic leaves out short 8.3 names, and FIND_FIRST_EX_LARGE_FETCH asks for bigger
    // batches per call.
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
      // dwReserved0 carries the reparse tag only when the reparse bit is set, so the tag is tested
      // only then; a listed entry is never given kOther.
      if ((found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) && IsLinkTag(found.dwReserved0))
        kind = EntryKind::kSymbolicLink;
      else if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
        kind = EntryKind::kFolder;
      entries.push_back({Utf8FromWide(name), kind});
    } while (FindNextFileW(search, &found));
    // The loop ends when FindNextFileW fails, and its code must be read before FindClose; only
    // ERROR_NO_MORE_FILES means the listing is complete.
    DWORD code = GetLastError();
    FindClose(search);
    if (code != ERROR_NO_MORE_FILES) throw FolderError(code, "list folder", path_);
    return entries;
  }

  // Folders and kOther entries are never openable, and neither is a path past kMaxPathLength; a
  // plain file is refused only for a device name, while a link is resolved and accepted when it
  // leads to anything but a folder.
  bool CanOpenFile(const DirectoryEntry& entry) override {
    if (entry.kind == EntryKind::kFolder || entry.kind == EntryKind::kOther) return false;
    std::string path = Join(path_, entry.name);
    if (path.size() > kMaxPathLength) return false;
    if (entry.kind == EntryKind::kFile) return !NamesAWindowsDevice(entry.name, '\\');
    std::optional<Target> target = TargetOf(path);
    return target && !target->folder();
  }

  // An empty reason means nothing to report from here: folders, links that lead nowhere, links to
  // folders and reachable files all give "".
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
    // Length is checked only once the entry is known to be reachable and not a folder.
    if (path.size() > kMaxPathLength) return kPathTooLongReason;
    return "";
  }

  int FileAttributes(const DirectoryEntry& entry) override {
    std::string path = Join(path_, entry.name);
    DWORD own = OwnAttributes(path);
    if (own == INVALID_FILE_ATTRIBUTES)
      throw ErrorFromWindowsCode(GetLastError(), "read the attributes of", path);
    // WordOf turns the entry's own attributes into the program's attribute word; an unreadable
    // entry throws rather than giving a default.
    return WordOf(own);
  }

  // Only folders and links can be subfolders; for a link, the identity is that of the folder it
  // leads to, while the attribute word is the link's own.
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

  // Windows folders are not held open here: what lies below is reached by
  // its path, as the rest of this layer does, and a link met as the last
  // name is refused unless it is to be followed (one on the way is not seen).
  std::unique_ptr<Folder> OpenBelow(const std::string& relative, bool follow_last_link) override {
    std::string path = Join(path_, relative);
    // Only the last name of `relative` is checked for being a link; links on the way are followed.
    if (!follow_last_link && IsLink(path))
      throw FolderError(ERROR_PATH_NOT_FOUND, "open folder", path);
    return std::make_unique<WindowsFolder>(path, fs_);
  }

  std::unique_ptr<File> OpenFile(const std::string& name, bool for_update,
                                 bool follow_link) override {
    std::string path = Join(path_, name);
    // The link refusal is a read-stage failure even when `for_update` is set.
    if (!follow_link && IsLink(path))
      throw FileError(ErrorKind::kNotRegularFile,
                      "Cannot read \"" + path + "\": it is a symbolic link, which is not followed.",
                      FileStage::kRead);
    return for_update ? fs_.OpenForUpdate(path) : fs_.OpenForReading(path);
  }

  std::optional<LinkFacts> Link(const DirectoryEntry& entry) override {
    std::string path = Join(path_, entry.name);
    // For a resolvable link `target` is set to the link's own path; for one that leads nowhere it
    // is left as default.
    if (!IsLink(path)) return std::nullopt;
    LinkFacts facts;
    if (TargetOf(path)) facts.target = path;  // where it leads is not resolved here
    return facts;
  }

 private:
  // An entry whose attributes cannot be read is taken as no link.
  static bool IsLink(const std::string& path) {
    DWORD own = OwnAttributes(path);
    return own != INVALID_FILE_ATTRIBUTES && (own & FILE_ATTRIBUTE_REPARSE_POINT);
  }

  std::string path_;
  WindowsFileSystem& fs_;
  // Taken once at construction; it does not follow later changes at the path.
  FolderIdentity identity_;
};

}  // namespace

// Throws from the constructor when the path is not an existing folder.
std::unique_ptr<Folder> WindowsFileSystem::OpenFolder(const std::string& path) {
  return std::make_unique<WindowsFolder>(path, *this);
}

}  // namespace tailsweep
