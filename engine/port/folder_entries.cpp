#include "engine/port/folder_entries.h"

#include "engine/port/path_rules.h"

namespace tailsweep {

#ifdef _WIN32
// Hidden is an attribute of any entry on Windows, not a form of its name:
// every name may be hidden, and only its attributes tell.
bool IsHiddenName(std::string_view name) { return !name.empty(); }
#else
bool IsHiddenName(std::string_view name) { return !name.empty() && name.front() == '.'; }
#endif

bool IsRootFolder(std::string_view path) { return IsRootPath(path); }

std::size_t WalkedLength(std::string_view path) {
#ifdef _WIN32
  // UTF-16 units: one per UTF-8 sequence, two for the four-byte ones.
  std::size_t units = 0;
  for (char c : path) {
    auto byte = static_cast<unsigned char>(c);
    if ((byte & 0xC0) != 0x80) ++units;
    if (byte >= 0xF0) ++units;
  }
  return units;
#else
  return path.size();
#endif
}

}  // namespace tailsweep
