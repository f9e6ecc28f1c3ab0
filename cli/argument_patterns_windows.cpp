// The folder's names come from FindFirstFileExW over all of its names ("*"):
// the matching is ours, on the long names only, so a pattern never matches a
// file through its 8.3 short alias as the system's own matching would.
#include <windows.h>

#include "cli/argument_patterns.h"
#include "engine/windows/wide_text.h"
#include "engine/windows/windows_paths.h"

namespace tailsweep::cli {

namespace {

std::optional<std::vector<std::string>> NamesInFolder(const std::string& prefix) {
  std::optional<std::wstring> folder = SystemPath(prefix.empty() ? "." : prefix);
  if (!folder) return std::nullopt;
  if (folder->back() != L'\\') *folder += L'\\';
  WIN32_FIND_DATAW found;
  HANDLE search = FindFirstFileExW((*folder + L"*").c_str(), FindExInfoBasic, &found,
                                   FindExSearchNameMatch, nullptr, FIND_FIRST_EX_LARGE_FETCH);
  if (search == INVALID_HANDLE_VALUE) return std::nullopt;
  std::vector<std::string> names;
  do {
    names.push_back(Utf8FromWide(found.cFileName));
  } while (FindNextFileW(search, &found));
  FindClose(search);
  return names;
}

}  // namespace

std::vector<std::string> ExpandedPathArguments(const std::vector<std::string>& paths) {
  return ExpandPatterns(paths, NamesInFolder);
}

}  // namespace tailsweep::cli
