// Links made by tests on either system, and whether the tests run under wine,
// which differs from Windows in ways some cases must say (it makes no
// symbolic links although it reports success; it marks dot-files hidden).
#pragma once

#include <string>

#ifdef _WIN32
#include <windows.h>
// windows.h spells MessageBox and Yield as macros; the host's MessageBox and
// the walk host's Yield are members.
#undef MessageBox
#undef Yield

#include "engine/port/file_system.h"
#include "engine/windows/windows_paths.h"
#else
#include <unistd.h>
#endif

namespace tailsweep::testing_support {

#ifdef _WIN32

inline bool RunningUnderWine() {
  return GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version") != nullptr;
}

// Makes a symbolic link at `at` to `target` (relative to the link's folder
// unless absolute), a folder link when the target is a folder. True only
// when a real link is there afterwards: creating links needs the right or
// developer mode, and wine reports success but makes none (or a plain file),
// which is removed again.
inline bool MakeSymbolicLink(const std::string& target, const std::string& at) {
  std::optional<std::wstring> wide_at = SystemPath(at);
  bool absolute = target.size() > 1 && (target[1] == ':' || target[0] == '/' || target[0] == '\\');
  std::optional<std::wstring> wide_target = SystemPath(target);
  std::optional<std::wstring> resolved =
      SystemPath(absolute ? target : FolderOfPath(at) + "/" + target);
  if (!wide_at || !wide_target || !resolved) return false;
  DWORD target_attributes = GetFileAttributesW(resolved->c_str());
  DWORD flags = SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE;
  if (target_attributes != INVALID_FILE_ATTRIBUTES &&
      (target_attributes & FILE_ATTRIBUTE_DIRECTORY))
    flags |= SYMBOLIC_LINK_FLAG_DIRECTORY;
  if (!CreateSymbolicLinkW(wide_at->c_str(), wide_target->c_str(), flags)) return false;
  DWORD own = GetFileAttributesW(wide_at->c_str());
  if (own != INVALID_FILE_ATTRIBUTES && (own & FILE_ATTRIBUTE_REPARSE_POINT)) return true;
  if (own != INVALID_FILE_ATTRIBUTES) {
    if (own & FILE_ATTRIBUTE_DIRECTORY)
      RemoveDirectoryW(wide_at->c_str());
    else
      DeleteFileW(wide_at->c_str());
  }
  return false;
}

// Whether symbolic links can be made in `folder` here (tried with a probe).
inline bool SymbolicLinksWork(const std::string& folder) {
  std::string probe = folder + "/.link-probe";
  if (!MakeSymbolicLink("nowhere", probe)) return false;
  DeleteFileW(SystemPath(probe)->c_str());
  return true;
}

inline constexpr char kNoSymbolicLinks[] =
    "no symbolic links here: Windows needs the right or developer mode to make them, and wine "
    "makes none although it reports success";

inline bool MakeHardLink(const std::string& existing, const std::string& at) {
  return CreateHardLinkW(SystemPath(at)->c_str(), SystemPath(existing)->c_str(), nullptr);
}

#else

inline bool RunningUnderWine() { return false; }

inline bool MakeSymbolicLink(const std::string& target, const std::string& at) {
  return symlink(target.c_str(), at.c_str()) == 0;
}

inline bool SymbolicLinksWork(const std::string&) { return true; }

inline constexpr char kNoSymbolicLinks[] = "no symbolic links here";

inline bool MakeHardLink(const std::string& existing, const std::string& at) {
  return link(existing.c_str(), at.c_str()) == 0;
}

#endif

}  // namespace tailsweep::testing_support
