#include "engine/windows/windows_file_system.h"

#include <windows.h>

#include <algorithm>
#include <vector>

#include "engine/port/path_rules.h"
#include "engine/port/temporary_names.h"
#include "engine/windows/wide_text.h"
#include "engine/windows/windows_error.h"
#include "engine/windows/windows_file.h"
#include "engine/windows/windows_paths.h"

namespace tailsweep {

namespace {

FileError Fail(DWORD code, const std::string& action, const std::string& path, FileStage stage) {
  return FileError(ErrorFromWindowsCode(code, action, path), stage);
}

const char* Verb(FileStage stage) { return stage == FileStage::kRead ? "read" : "write"; }

std::wstring WidePath(const std::string& path, FileStage stage) {
  std::optional<std::wstring> wide = SystemPath(path);
  if (!wide)
    throw FileError(ErrorKind::kOther,
                    std::string("Cannot ") + Verb(stage) + " \"" + path +
                        "\": the name is not valid UTF-8, so no Windows file can have it.",
                    stage);
  return *wide;
}

FileError NotAFile(const std::string& path, FileStage stage, const char* what) {
  return FileError(ErrorKind::kNotRegularFile,
                   std::string("Cannot ") + Verb(stage) + " \"" + path + "\": it is " + what +
                       ", not a regular file.",
                   stage);
}

FileError AFolder(const std::string& path, FileStage stage) {
  return FileError(
      stage == FileStage::kRead ? ErrorKind::kNotFound : ErrorKind::kNotRegularFile,
      std::string("Cannot ") + Verb(stage) + " \"" + path + "\" as a file: it is a folder.", stage);
}

// Refuses anything but an existing regular file before opening it: devices
// are never opened, and a folder is told apart from a missing file. Gives
// the entry's own attributes.
DWORD CheckRegularFile(const std::string& path, const std::wstring& wide, FileStage stage) {
  if (NamesAWindowsDevice(path, '\\')) throw NotAFile(path, stage, "a device");
  DWORD attributes = GetFileAttributesW(wide.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) throw Fail(GetLastError(), "open", path, stage);
  if (attributes & FILE_ATTRIBUTE_DIRECTORY) throw AFolder(path, stage);
  return attributes;
}

// The last name of a path, without final dots and spaces: some systems
// (wine) report a name such as "notes." without them. They never tell a
// short alias from its file, and under the "\\?\" prefix the name opened is
// the name asked, so they are left out of the comparison.
std::wstring ComparedNameOf(const std::wstring& wide) {
  std::size_t last = wide.find_last_of(L'\\');
  std::wstring name = last == std::wstring::npos ? wide : wide.substr(last + 1);
  std::size_t kept = name.find_last_not_of(L". ");
  return kept == std::wstring::npos ? name : name.substr(0, kept + 1);
}

// Refuses a handle that reached a file of another name than the one asked
// for: a short 8.3 alias ("LONG~11I.TXT") opens the long-named file it stands
// for. Names compare without case, as Windows compares them. A link leads to
// another name by design, so only a name that is no link is compared; where
// the system cannot tell the name, the file is taken as asked.
void CheckSameName(HANDLE handle, const std::string& path, const std::wstring& wide,
                   DWORD own_attributes, FileStage stage) {
  if (own_attributes & FILE_ATTRIBUTE_REPARSE_POINT) return;
  std::optional<std::wstring> final_name = FinalNameOfHandle(handle);
  if (!final_name) return;
  std::wstring asked = ComparedNameOf(wide);
  std::wstring reached = ComparedNameOf(*final_name);
  if (CompareStringOrdinal(asked.c_str(), static_cast<int>(asked.size()), reached.c_str(),
                           static_cast<int>(reached.size()), TRUE) == CSTR_EQUAL)
    return;
  std::string folder = FolderOfPath(path, '\\');
  std::string other = Utf8FromWide(*final_name);
  if (folder != ".") other = folder + (IsRootPath(folder, '\\') ? "" : "\\") + other;
  throw FileError(ErrorKind::kOther,
                  std::string("Cannot ") + Verb(stage) + " \"" + path +
                      "\": the name leads to another file, \"" + other + "\".",
                  stage);
}

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

HANDLE Open(const std::wstring& wide, DWORD access, DWORD share) {
  return CreateFileW(wide.c_str(), access, share, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                     nullptr);
}

// Wraps an open handle, making sure it reached a regular file on a disk, the
// one of the name asked for.
std::unique_ptr<WindowsFile> Checked(HANDLE handle, const std::string& path,
                                     const std::wstring& wide, DWORD own_attributes,
                                     FileStage stage) {
  auto file = std::make_unique<WindowsFile>(handle, path);
  CheckSameName(handle, path, wide, own_attributes, stage);
  std::optional<FileInfo> info = InfoOfHandle(handle);
  if (!info) throw Fail(GetLastError(), "query", path, stage);
  if (info->kind == FileKind::kFolder) throw AFolder(path, stage);
  if (info->kind != FileKind::kRegular) throw NotAFile(path, stage, "a device");
  file->KeepInfo(*info);
  return file;
}

bool IsRefusal(DWORD code) {
  return code == ERROR_ACCESS_DENIED || code == ERROR_SHARING_VIOLATION ||
         code == ERROR_LOCK_VIOLATION || code == ERROR_WRITE_PROTECT;
}

// Why a file that can be read cannot be written, in words that name it.
FileError CannotWrite(DWORD code, const std::string& path, const std::wstring& wide) {
  DWORD attributes = GetFileAttributesW(wide.c_str());
  bool read_only = attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY);
  if (code == ERROR_ACCESS_DENIED && read_only)
    return FileError(ErrorKind::kPermissionDenied,
                     "Cannot write \"" + path + "\": it is read-only.", FileStage::kWrite);
  return Fail(code, "write", path, FileStage::kWrite);
}

FileError MissingFolder(const std::string& path) {
  return FileError(
      ErrorKind::kPathNotFound,
      "Cannot create \"" + path + "\": the folder \"" + FolderOfPath(path) + "\" does not exist.",
      FileStage::kWrite);
}

FileError CreateFailure(DWORD code, const std::string& output_path) {
  if (code == ERROR_PATH_NOT_FOUND || code == ERROR_DIRECTORY) return MissingFolder(output_path);
  return Fail(code, "create", output_path, FileStage::kWrite);
}

// The path of the file `name` in the folder of `output_path`.
std::string PathBeside(const std::string& output_path, const std::string& name) {
  std::string folder = FolderOfPath(output_path);
  std::string joined = folder == "." ? "" : folder;
  // "Z:" is the current folder of drive Z: and takes the name as it is.
  bool ends_folder =
      joined.empty() || joined.back() == '\\' || joined.back() == '/' || joined.back() == ':';
  if (!ends_folder) joined += '\\';
  return joined + name;
}

// A hidden name beside `output_path`, with this process's id in it.
std::string TemporaryPathBeside(const std::string& output_path) {
  return PathBeside(
      output_path, FreshTemporaryNameFor(FileNameOfPath(output_path, '\\'), GetCurrentProcessId()));
}

// The path of a result's temporary file, as the program spells paths.
std::string TemporaryPathOf(const WindowsFile& file) {
  const std::wstring& temp = file.temp_name();
  return PathBeside(file.path(), Utf8FromWide(temp.substr(temp.find_last_of(L'\\') + 1)));
}

// Sets the attributes of an open file, leaving its times as they are.
bool SetAttributesOfHandle(HANDLE handle, DWORD attributes) {
  FILE_BASIC_INFO basic{};
  basic.FileAttributes = attributes;
  return SetFileInformationByHandle(handle, FileBasicInfo, &basic, sizeof basic);
}

// Gives an open file the full path `target`, never replacing a file there;
// the system's error code, or ERROR_SUCCESS.
DWORD RenameThroughHandle(HANDLE handle, const std::wstring& target) {
  std::vector<unsigned char> buffer(sizeof(FILE_RENAME_INFO) + target.size() * sizeof(wchar_t));
  auto* rename = reinterpret_cast<FILE_RENAME_INFO*>(buffer.data());
  rename->ReplaceIfExists = FALSE;
  rename->RootDirectory = nullptr;
  rename->FileNameLength = static_cast<DWORD>(target.size() * sizeof(wchar_t));
  std::copy(target.begin(), target.end(), rename->FileName);
  rename->FileName[target.size()] = L'\0';
  if (SetFileInformationByHandle(handle, FileRenameInfo, rename, static_cast<DWORD>(buffer.size())))
    return ERROR_SUCCESS;
  return GetLastError();
}

WindowsFile& Windows(File& file) {
  auto* windows = dynamic_cast<WindowsFile*>(&file);
  if (!windows) throw std::logic_error("WindowsFileSystem was handed a file it did not open.");
  return *windows;
}

}  // namespace

std::optional<FileInfo> WindowsFileSystem::Stat(const std::string& path) {
  std::optional<std::wstring> wide = SystemPath(path);
  if (!wide || NamesAWindowsDevice(path, '\\')) return std::nullopt;
  DWORD own = GetFileAttributesW(wide->c_str());
  if (own == INVALID_FILE_ATTRIBUTES) return std::nullopt;
  // No access asked for: only the facts, following links; folders too.
  HANDLE handle = CreateFileW(wide->c_str(), FILE_READ_ATTRIBUTES, kShareAll, nullptr,
                              OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE)
    handle = CreateFileW(wide->c_str(), 0, kShareAll, nullptr, OPEN_EXISTING,
                         FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return std::nullopt;
  std::optional<FileInfo> info = InfoOfHandle(handle);
  if (info) info->is_link = own & FILE_ATTRIBUTE_REPARSE_POINT;
  CloseHandle(handle);
  return info;
}

std::unique_ptr<File> WindowsFileSystem::OpenForReading(const std::string& path) {
  std::wstring wide = WidePath(path, FileStage::kRead);
  DWORD attributes = CheckRegularFile(path, wide, FileStage::kRead);
  HANDLE handle = Open(wide, GENERIC_READ, kShareAll);
  if (handle == INVALID_HANDLE_VALUE) throw Fail(GetLastError(), "open", path, FileStage::kRead);
  return Checked(handle, path, wide, attributes, FileStage::kRead);
}

std::unique_ptr<File> WindowsFileSystem::OpenForUpdate(const std::string& path) {
  std::wstring wide = WidePath(path, FileStage::kRead);
  DWORD attributes = CheckRegularFile(path, wide, FileStage::kRead);
  // Others may go on reading, but nobody writes while the file is shortened.
  HANDLE handle = Open(wide, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ);
  if (handle != INVALID_HANDLE_VALUE)
    return Checked(handle, path, wide, attributes, FileStage::kRead);
  DWORD write_code = GetLastError();
  if (!IsRefusal(write_code)) throw Fail(write_code, "open", path, FileStage::kRead);
  // Readable but not writable is a write failure; unreadable is a read failure.
  HANDLE reader = Open(wide, GENERIC_READ, kShareAll);
  if (reader == INVALID_HANDLE_VALUE) throw Fail(GetLastError(), "open", path, FileStage::kRead);
  CloseHandle(reader);
  throw CannotWrite(write_code, path, wide);
}

std::unique_ptr<File> WindowsFileSystem::OpenExistingForWriting(const std::string& path) {
  std::wstring wide = WidePath(path, FileStage::kWrite);
  if (NamesAWindowsDevice(path, '\\')) throw NotAFile(path, FileStage::kWrite, "a device");
  DWORD attributes = GetFileAttributesW(wide.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES)
    throw Fail(GetLastError(), "write", path, FileStage::kWrite);
  if (attributes & FILE_ATTRIBUTE_DIRECTORY) throw AFolder(path, FileStage::kWrite);
  // Opening changes nothing (no truncation): it asks whether this user may
  // write this file, through its read-only attribute and its access rules.
  // Nobody else writes it while it is rewritten here; others may read it, and
  // delete sharing lets a complete result replace it while it is open.
  HANDLE handle = Open(wide, GENERIC_WRITE | READ_CONTROL, FILE_SHARE_READ | FILE_SHARE_DELETE);
  if (handle == INVALID_HANDLE_VALUE) throw CannotWrite(GetLastError(), path, wide);
  auto file = Checked(handle, path, wide, attributes, FileStage::kWrite);
  FileInfo info = file->Info();
  info.owned_by_runner = OwnedByRunner(handle);
  file->KeepInfo(info);
  return file;
}

std::unique_ptr<File> WindowsFileSystem::CreateResultFile(const std::string& output_path,
                                                          const FileInfo*, std::uint32_t) {
  // Windows has no nameless files: the result grows under a hidden
  // temporary name beside the output, marked to be removed when its handle
  // closes, so that neither a failure nor a kill leaves it. Others may read
  // it; renaming it while it is open needs delete sharing.
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::wstring temp = WidePath(TemporaryPathBeside(output_path), FileStage::kWrite);
    HANDLE handle = CreateFileW(temp.c_str(), GENERIC_READ | GENERIC_WRITE | DELETE,
                                FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr, CREATE_NEW,
                                FILE_ATTRIBUTE_HIDDEN, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
      DWORD code = GetLastError();
      if (code == ERROR_FILE_EXISTS || code == ERROR_ALREADY_EXISTS) continue;
      throw CreateFailure(code, output_path);
    }
    auto file = std::make_unique<WindowsFile>(handle, output_path);
    file->SetTempName(temp);
    // Where the system cannot mark it, the name is removed on every failure
    // the program sees, as before.
    file->RemoveOnClose(true);
    return file;
  }
  throw FileError(ErrorKind::kOther,
                  "Cannot create \"" + output_path + "\": every temporary name tried was taken.",
                  FileStage::kWrite);
}

void WindowsFileSystem::NameResultFile(File& result, NameMode mode) {
  WindowsFile& file = Windows(result);
  std::wstring output = WidePath(file.path(), FileStage::kWrite);
  // The content is on the disk before any name shows it.
  if (!FlushFileBuffers(file.handle()))
    throw Fail(GetLastError(), "write", file.path(), FileStage::kWrite);
  if (mode == NameMode::kNew) return NameNewResult(file, output);
  ReplaceWithResultFile(file, output);
}

void WindowsFileSystem::NameNewResult(WindowsFile& file, const std::wstring& output) {
  const std::string& path = file.path();
  // A rename keeps the file's identity; asked again through a renamed
  // handle, some systems (wine) no longer tell its volume.
  FileInfo info = file.Info();
  // Unmarked for removal just before the rename (a marked file cannot be
  // renamed), shown, and with the archive bit of new content.
  file.RemoveOnClose(false);
  DWORD code = SetAttributesOfHandle(file.handle(), FILE_ATTRIBUTE_ARCHIVE)
                   ? RenameThroughHandle(file.handle(), output)
                   : GetLastError();
  if (code != ERROR_SUCCESS) {
    file.RemoveOnClose(true);
    if (code == ERROR_ALREADY_EXISTS || code == ERROR_FILE_EXISTS)
      throw FileError(ErrorKind::kAlreadyExists,
                      "Cannot create \"" + path +
                          "\": a file or link of that name appeared while the result was written.",
                      FileStage::kWrite);
    throw CreateFailure(code, path);
  }
  file.SetTempName(L"");
  file.KeepInfo(info);
}

void WindowsFileSystem::ReplaceWithResultFile(WindowsFile& file, const std::wstring& output) {
  const std::string& path = file.path();
  // ReplaceFileW carries the output's access rules, streams and attributes
  // over to the result, and needs the result closed: unmarked for removal
  // first, so closing keeps it.
  DWORD attributes = GetFileAttributesW(output.c_str());
  file.RemoveOnClose(false);
  file.CloseForNaming();
  ReplacementNames names{path, TemporaryPathOf(file), TemporaryPathBeside(path)};
  bool result_kept = false;
  try {
    ReplaceWithResult(replace_file_, names, result_kept);
  } catch (const FileError&) {
    // The only copy of the new content stays, where the message says, shown.
    if (result_kept) {
      SetFileAttributesW(file.temp_name().c_str(), FILE_ATTRIBUTE_ARCHIVE);
      file.SetTempName(L"");
    }
    throw;
  }
  file.SetTempName(L"");
  // The output keeps its own attributes (hidden, system ...), as a
  // replacement on Linux keeps the replaced file's mode; the archive bit
  // marks the new content for backups.
  constexpr DWORD kKept =
      FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;
  DWORD kept = attributes == INVALID_FILE_ATTRIBUTES ? 0 : attributes & kKept;
  SetFileAttributesW(output.c_str(), kept | FILE_ATTRIBUTE_ARCHIVE);
  // The file now at the output's name is the result: keep a handle on it.
  HANDLE handle = Open(output, GENERIC_READ, kShareAll);
  if (handle == INVALID_HANDLE_VALUE) throw Fail(GetLastError(), "open", path, FileStage::kWrite);
  file.TakeHandle(handle);
  file.Changed();
}

bool WindowsFileSystem::CreateFolder(const std::string& path, std::uint32_t) {
  std::wstring wide = WidePath(path, FileStage::kWrite);
  if (CreateDirectoryW(wide.c_str(), nullptr)) return true;
  DWORD code = GetLastError();
  if (code == ERROR_ALREADY_EXISTS) return false;
  if (code == ERROR_PATH_NOT_FOUND) throw MissingFolder(path);
  throw Fail(code, "create", path, FileStage::kWrite);
}

void WindowsFileSystem::CopyRange(File& from, std::uint64_t offset, std::uint64_t length,
                                  File& to) {
  WindowsFile& in = Windows(from);
  WindowsFile& out = Windows(to);
  out.Changed();
  CopyByReading(in, offset, length, out);
}

}  // namespace tailsweep
