#include "engine/windows/windows_paths.h"

#include <windows.h>

#include <algorithm>

#include "engine/windows/wide_text.h"

namespace tailsweep {

namespace {

// CreateDirectoryW's limit: MAX_PATH less room for an 8.3 file name.
constexpr std::size_t kShortPathLimit = MAX_PATH - 12;

bool StartsWith(const std::wstring& text, const wchar_t* prefix) {
  return text.rfind(prefix, 0) == 0;
}

}  // namespace

std::optional<std::wstring> SystemPath(const std::string& path) {
  std::optional<std::wstring> wide = WideFromUtf8(path);
  if (!wide) return std::nullopt;
  if (StartsWith(*wide, L"\\\\?\\") || StartsWith(*wide, L"\\\\.\\")) return wide;
  std::replace(wide->begin(), wide->end(), L'/', L'\\');
  if (wide->size() < kShortPathLimit) return wide;

  // The prefix turns off every rewriting of the path, so it must be full and
  // clean: the system resolves ".", ".." and the current folder first.
  DWORD length = GetFullPathNameW(wide->c_str(), 0, nullptr, nullptr);
  if (length == 0) return wide;
  std::wstring full(length, L'\0');
  length = GetFullPathNameW(wide->c_str(), length, full.data(), nullptr);
  full.resize(length);
  if (StartsWith(full, L"\\\\")) return L"\\\\?\\UNC\\" + full.substr(2);
  return L"\\\\?\\" + full;
}

}  // namespace tailsweep
