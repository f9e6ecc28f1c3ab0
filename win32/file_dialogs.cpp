// The file-open dialog and the shell's folder chooser.
#include "win32/windows_api.h"
// after windows.h
#include <cderr.h>
#include <commdlg.h>
#include <shlobj.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/port/path_rules.h"
#include "engine/port/platform_error.h"
#include "win32/wide.h"
#include "win32/win32_dialogs.h"

namespace tailsweep {

std::wstring DialogFilterOf(const std::string& filter) {
  std::wstring wide = Wide(filter);
  std::wstring result;
  size_t parts = 0;
  size_t start = 0;
  for (size_t bar = wide.find(L'|'); bar != std::wstring::npos; bar = wide.find(L'|', start)) {
    result.append(wide, start, bar - start);
    result.push_back(L'\0');
    start = bar + 1;
    ++parts;
  }
  if (parts % 2) result.append(L"*.*").push_back(L'\0');  // a name without its patterns
  if (parts == 0) result = std::wstring(L"All Files (*.*)\0*.*\0", 20);
  result.push_back(L'\0');
  return result;
}

std::vector<std::string> PathsOfSelection(const std::wstring& selection) {
  std::vector<std::wstring> parts;
  size_t start = 0;
  while (start < selection.size() && selection[start] != L'\0') {
    size_t end = selection.find(L'\0', start);
    if (end == std::wstring::npos) end = selection.size();
    parts.push_back(selection.substr(start, end - start));
    start = end + 1;
  }
  if (parts.empty()) return {};
  if (parts.size() == 1) return {Utf8(parts[0])};
  std::string folder = Utf8(parts[0]);
  std::vector<std::string> paths;
  for (size_t i = 1; i < parts.size(); ++i)
    paths.push_back(NormalizePath(folder + kNativeSeparator + Utf8(parts[i])));
  return paths;
}

namespace {

// The dialog writes the selection into a buffer of this many characters; the
// request's smaller capacity is applied to what it wrote (some versions of
// the dialog fail badly on a buffer that is too small).
constexpr size_t kSelectionBuffer = 1 << 20;

// The characters the selection takes in its one-string form with its
// terminating NULs: one after a single path, two after several names.
size_t SelectionLength(const std::wstring& buffer) {
  size_t end = buffer.find(L'\0');
  if (end == std::wstring::npos) return buffer.size();
  if (end + 1 >= buffer.size() || buffer[end + 1] == L'\0') return end + 1;
  size_t both = buffer.find(std::wstring(2, L'\0'));
  return both == std::wstring::npos ? buffer.size() : both + 2;
}

PlatformError SelectionTooLarge(size_t needed, size_t capacity) {
  std::string count = needed > capacity ? " (" + std::to_string(needed) + " characters)" : "";
  return PlatformError(ErrorKind::kSelectionTooLarge,
                       "The selected file names" + count + " do not fit the dialog's buffer of " +
                           std::to_string(capacity) + " characters.");
}

}  // namespace

std::vector<std::string> Win32Dialogs::OpenFileDialog(const OpenFileRequest& request) {
  std::wstring title = Wide(request.title);
  std::wstring filter = DialogFilterOf(request.filter);
  size_t capacity = request.max_file_size > 0 ? static_cast<size_t>(request.max_file_size) : 0;
  std::wstring buffer(std::max(capacity, kSelectionBuffer), L'\0');
  OPENFILENAMEW dialog{};
  dialog.lStructSize = sizeof dialog;
  dialog.hwndOwner = owner_;
  dialog.lpstrFilter = filter.c_str();
  dialog.nFilterIndex = 1;
  dialog.lpstrFile = buffer.data();
  dialog.nMaxFile = static_cast<DWORD>(buffer.size());
  dialog.lpstrTitle = title.c_str();
  dialog.Flags = static_cast<DWORD>(request.flags) | OFN_EXPLORER;
  if (GetOpenFileNameW(&dialog)) {
    size_t needed = SelectionLength(buffer);
    if (needed > capacity) throw SelectionTooLarge(needed, capacity);
    return PathsOfSelection(buffer);
  }
  if (CommDlgExtendedError() == FNERR_BUFFERTOOSMALL) throw SelectionTooLarge(0, capacity);
  return {};
}

std::string FolderWithoutFinalSeparator(const std::string& folder) {
  std::string result = folder;
  while (result.size() > 1 && (result.back() == '\\' || result.back() == '/') &&
         !(result.size() == 3 && result[1] == ':'))
    result.pop_back();
  return result;
}

namespace {

// The folder to preselect, how often the chooser was sent there, and
// whether it got there.
struct Preselection {
  std::wstring folder;
  int requests = 0;
  bool reached = false;
};

// Sends the chooser to the folder when it opens. Some choosers open the tree
// towards it one level at a time and can stop on the way, or select their
// first folder after it: until the folder was reached, a change of selection
// sends it there again (a few times at most, so a user's choice stands).
int CALLBACK PreselectFolder(HWND chooser, UINT message, LPARAM item, LPARAM data) {
  auto* preselection = reinterpret_cast<Preselection*>(data);
  if (!preselection || preselection->folder.empty() || preselection->reached) return 0;
  if (message == BFFM_SELCHANGED) {
    wchar_t path[MAX_PATH] = L"";
    if (SHGetPathFromIDListW(reinterpret_cast<PCIDLIST_ABSOLUTE>(item), path) &&
        _wcsicmp(Wide(FolderWithoutFinalSeparator(Utf8(path))).c_str(),
                 preselection->folder.c_str()) == 0)
      preselection->reached = true;
  }
  if (preselection->reached || preselection->requests >= 4) return 0;
  if (message == BFFM_INITIALIZED || message == BFFM_SELCHANGED) {
    ++preselection->requests;
    PostMessageW(chooser, BFFM_SETSELECTIONW, TRUE,
                 reinterpret_cast<LPARAM>(preselection->folder.c_str()));
  }
  return 0;
}

}  // namespace

std::string Win32Dialogs::BrowseForFolder(const std::string& prompt,
                                          const std::string& initial_folder) {
  std::wstring title = PromptText(prompt);
  std::wstring display(MAX_PATH, L'\0');
  BROWSEINFOW browse{};
  browse.hwndOwner = owner_;
  browse.pszDisplayName = display.data();
  browse.lpszTitle = title.c_str();
  browse.ulFlags = BIF_RETURNONLYFSDIRS | BIF_NEWDIALOGSTYLE;
  browse.lpfn = PreselectFolder;
  Preselection preselection{Wide(FolderWithoutFinalSeparator(initial_folder))};
  browse.lParam = reinterpret_cast<LPARAM>(&preselection);
  PIDLIST_ABSOLUTE chosen = SHBrowseForFolderW(&browse);
  if (!chosen) return "";
  // Long paths: the larger buffer where the system offers it.
  std::wstring path(32768, L'\0');
  bool found = SHGetPathFromIDListEx(chosen, path.data(), static_cast<DWORD>(path.size()),
                                     GPFIDL_DEFAULT) != FALSE;
  if (!found) {
    path.assign(MAX_PATH, L'\0');
    found = SHGetPathFromIDListW(chosen, path.data()) != FALSE;
  }
  CoTaskMemFree(chosen);
  if (!found) return "";  // a place that is no folder of the file system
  path.resize(wcslen(path.c_str()));
  return FolderWithoutFinalSeparator(Utf8(path));
}

}  // namespace tailsweep
