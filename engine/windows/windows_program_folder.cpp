#include <windows.h>

#include "engine/port/program_folder.h"
#include "engine/windows/wide_text.h"

namespace tailsweep {

std::string ProgramFolder() {
  // The module's path may be longer than MAX_PATH; grow until it fits.
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (length == 0) return ".";
    if (length < path.size()) {
      path.resize(length);
      break;
    }
    path.resize(path.size() * 2);
  }
  std::string executable = Utf8FromWide(path);
  size_t separator = executable.find_last_of("\\/");
  return separator == std::string::npos ? "." : executable.substr(0, separator);
}

}  // namespace tailsweep
