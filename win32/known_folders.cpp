/*
 * Looks up the user's Desktop, profile and local application data folders through the shell and
 * returns them as UTF-8, or an empty string when the lookup fails.
 */
#include "win32/known_folders.h"

#include "win32/windows_api.h"
// after windows.h
#include <knownfolders.h>
#include <shlobj.h>

#include "win32/wide.h"

namespace tailsweep {

namespace {

std::string KnownFolder(REFKNOWNFOLDERID id) {
  PWSTR path = nullptr;
  std::string result;
  if (SHGetKnownFolderPath(id, 0, nullptr, &path) == S_OK && path) result = Utf8(path);
  // The path is freed whatever the lookup returned; CoTaskMemFree accepts null.
  CoTaskMemFree(path);
  return result;
}

}  // namespace

std::string DesktopLocation() { return KnownFolder(FOLDERID_Desktop); }
std::string ProfileLocation() { return KnownFolder(FOLDERID_Profile); }
std::string LocalAppDataLocation() { return KnownFolder(FOLDERID_LocalAppData); }

}  // namespace tailsweep
