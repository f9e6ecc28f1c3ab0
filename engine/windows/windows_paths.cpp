#include "engine/windows/windows_paths.h"

#include <windows.h>

#include <algorithm>
#include <vector>

#include "engine/windows/wide_text.h"

namespace tailsweep {

namespace {

bool StartsWith(const std::wstring& text, const wchar_t* prefix) {
  return text.rfind(prefix, 0) == 0;
}

bool IsDriveLetter(wchar_t c) { return (c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z'); }

// "X:\" at the start of `path` (separators already "\").
bool HasDriveRoot(const std::wstring& path) {
  return path.size() >= 3 && IsDriveLetter(path[0]) && path[1] == L':' && path[2] == L'\\';
}

// The full form of a short anchor ("." the current folder, "X:" a drive's
// current folder, "\" the current drive's root), as the system keeps it.
std::optional<std::wstring> FullAnchor(const wchar_t* anchor) {
  DWORD length = GetFullPathNameW(anchor, 0, nullptr, nullptr);
  if (length == 0) return std::nullopt;
  std::wstring full(length, L'\0');
  length = GetFullPathNameW(anchor, length, full.data(), nullptr);
  if (length == 0 || length >= full.size()) return std::nullopt;
  full.resize(length);
  return full;
}

// `path` made absolute: only the part the system has to supply (the current
// folder, a drive's current folder or root) goes through GetFullPathNameW,
// which would also strip a final dot or space from the names that follow.
std::optional<std::wstring> Absolute(const std::wstring& path) {
  if (StartsWith(path, L"\\\\") || HasDriveRoot(path)) return path;
  if (path.size() >= 2 && IsDriveLetter(path[0]) && path[1] == L':') {
    std::optional<std::wstring> drive = FullAnchor(path.substr(0, 2).c_str());
    if (!drive) return std::nullopt;
    return *drive + L"\\" + path.substr(2);
  }
  std::optional<std::wstring> anchor = FullAnchor(path[0] == L'\\' ? L"\\" : L".");
  if (!anchor) return std::nullopt;
  return *anchor + L"\\" + path;
}

// The names of `rest` with "." dropped and ".." taking away the name before
// it (never the root), each name otherwise kept exactly as written.
std::wstring ResolvedNames(const std::wstring& rest) {
  std::vector<std::wstring> names;
  std::size_t start = 0;
  while (start <= rest.size()) {
    std::size_t end = std::min(rest.find(L'\\', start), rest.size());
    std::wstring name = rest.substr(start, end - start);
    if (name == L"..") {
      if (!names.empty()) names.pop_back();
    } else if (!name.empty() && name != L".") {
      names.push_back(name);
    }
    start = end + 1;
  }
  std::wstring joined;
  for (const std::wstring& name : names) joined += (joined.empty() ? L"" : L"\\") + name;
  return joined;
}

// An absolute path in the "\\?\" form: "\\?\X:\..." or "\\?\UNC\server\share\...".
std::optional<std::wstring> Prefixed(const std::wstring& full) {
  std::wstring root;
  std::wstring rest;
  if (HasDriveRoot(full)) {
    root = L"\\\\?\\" + full.substr(0, 3);
    rest = full.substr(3);
  } else if (StartsWith(full, L"\\\\")) {
    std::size_t server_end = full.find(L'\\', 2);
    if (server_end == std::wstring::npos || server_end == 2) return std::nullopt;
    std::size_t share_end = full.find(L'\\', server_end + 1);
    if (share_end == server_end + 1) return std::nullopt;
    if (share_end == std::wstring::npos) share_end = full.size();
    root = L"\\\\?\\UNC\\" + full.substr(2, share_end - 2) + L"\\";
    rest = share_end < full.size() ? full.substr(share_end + 1) : L"";
  } else {
    return std::nullopt;
  }
  std::wstring names = ResolvedNames(rest);
  // A final separator stays: it asks for a folder.
  bool as_folder = !names.empty() && full.back() == L'\\';
  return root + names + (as_folder ? L"\\" : L"");
}

}  // namespace

std::optional<std::wstring> SystemPath(const std::string& path) {
  std::optional<std::wstring> wide = WideFromUtf8(path);
  if (!wide) return std::nullopt;
  // Under the prefix "/" is no separator, yet no name can hold it: a path
  // joined with "/" to a "\\?\" folder means "\" there.
  if (StartsWith(*wide, L"\\\\?\\")) {
    std::replace(wide->begin() + 4, wide->end(), L'/', L'\\');
    return wide;
  }
  if (StartsWith(*wide, L"\\\\.\\") || wide->empty()) return wide;
  std::replace(wide->begin(), wide->end(), L'/', L'\\');
  std::optional<std::wstring> full = Absolute(*wide);
  std::optional<std::wstring> prefixed = full ? Prefixed(*full) : std::nullopt;
  // A form this cannot make full ("\\server" alone) goes to the system as written.
  return prefixed ? prefixed : wide;
}

}  // namespace tailsweep
