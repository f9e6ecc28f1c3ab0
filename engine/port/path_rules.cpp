#include "engine/port/path_rules.h"

#include <algorithm>
#include <array>

namespace tailsweep {

namespace {

// One pass over non-overlapping pairs of separators, each becoming one.
std::string CollapsePairs(const std::string& text, char separator) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    out.push_back(text[i]);
    if (text[i] == separator && i + 1 < text.size() && text[i + 1] == separator) ++i;
  }
  return out;
}

// The characters that separate names: Windows takes "/" as well as "\".
std::string_view SeparatorsFor(char separator) { return separator == '\\' ? "\\/" : "/"; }

bool IsSeparator(char c, char separator) {
  return SeparatorsFor(separator).find(c) != std::string_view::npos;
}

char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; }

bool IsDriveLetter(char c) { return Upper(c) >= 'A' && Upper(c) <= 'Z'; }

// "X:" at the start of a Windows path: a drive, with or without a folder after it.
bool HasDrivePrefix(std::string_view path, char separator) {
  return separator == '\\' && path.size() >= 2 && path[1] == ':' && IsDriveLetter(path[0]);
}

// Where the last name of `path` starts: after its last separator, or after a
// drive prefix ("Z:a.txt" names "a.txt" in Z:'s current folder, never a stream).
size_t LastNameStart(std::string_view path, char separator) {
  size_t last = path.find_last_of(SeparatorsFor(separator));
  if (last != std::string_view::npos) return last + 1;
  return HasDrivePrefix(path, separator) ? 2 : 0;
}

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (Upper(a[i]) != Upper(b[i])) return false;
  return true;
}

}  // namespace

std::string NormalizePath(const std::string& path, char separator) {
  if (path.empty() || path[0] != separator) return CollapsePairs(path, separator);
  size_t rest = path.find_first_not_of(separator);
  if (rest == std::string::npos) rest = path.size();
  std::string prefix = separator == '\\' ? std::string(2, '\\') : std::string(1, separator);
  return prefix + CollapsePairs(path.substr(rest), separator);
}

std::string WithoutFinalSeparators(std::string path, char separator) {
  while (path.size() > 1 && IsSeparator(path.back(), separator)) {
    if (separator == '\\' && IsRootPath(path, separator)) break;
    path.pop_back();
  }
  return path;
}

std::string WithoutDotSteps(const std::string& path, char separator) {
  // "\\.\" and "\\?\" paths are taken by Windows as they are written.
  if (separator == '\\' && path.size() >= 4 && IsSeparator(path[0], separator) &&
      IsSeparator(path[1], separator) && (path[2] == '.' || path[2] == '?') &&
      IsSeparator(path[3], separator))
    return path;
  std::string out;
  out.reserve(path.size());
  std::size_t start = 0;
  for (;;) {
    std::size_t end = start;
    while (end < path.size() && !IsSeparator(path[end], separator)) ++end;
    const bool dot = end - start == 1 && path[start] == '.';
    if (end == path.size()) {
      if (!dot) out.append(path, start, end - start);
      break;
    }
    if (!dot) out.append(path, start, end + 1 - start);  // the step and its separator
    start = end + 1;
  }
  return out.empty() ? path : out;
}

std::string FolderOfPath(const std::string& path, char separator) {
  std::size_t last = path.find_last_of(SeparatorsFor(separator));
  if (last == std::string::npos) return HasDrivePrefix(path, separator) ? path.substr(0, 2) : ".";
  std::string folder = path.substr(0, last + 1);
  // A root keeps its final separator ("/", "C:\\", "\\"); any other folder loses it.
  if (IsRootPath(folder, separator)) return folder;
  return path.substr(0, last);
}

std::string FileNameOfPath(const std::string& path, char separator) {
  return path.substr(LastNameStart(path, separator));
}

std::string JoinPath(const std::string& folder, std::string_view name, char separator) {
  std::string joined;
  joined.reserve(folder.size() + 1 + name.size());
  joined.append(folder).append(1, separator).append(name);
  return joined;
}

std::string OutputPathInFolder(const std::string& folder_text, const std::string& entry_path) {
  return NormalizePath(folder_text + "/" + FileNameOfPath(entry_path));
}

size_t RootLength(std::string_view path, char separator) {
  std::string_view separators = SeparatorsFor(separator);
  auto past_separators = [&](size_t at) {
    return std::min(path.find_first_not_of(separators, at), path.size());
  };
  if (separator != '\\') return !path.empty() && path[0] == '/' ? past_separators(0) : 0;
  if (HasDrivePrefix(path, separator))
    return path.size() > 2 && IsSeparator(path[2], separator) ? past_separators(2) : 0;
  bool two = path.size() >= 2 && IsSeparator(path[0], separator) && IsSeparator(path[1], separator);
  if (!two) return !path.empty() && IsSeparator(path[0], separator) ? 1 : 0;
  // "\\server\share", past its final separators; "\\server" alone is no root.
  auto share_root = [&](size_t server) -> size_t {
    size_t server_end = path.find_first_of(separators, server);
    if (server_end == server || server_end == std::string_view::npos) return 0;
    size_t share_end = path.find_first_of(separators, server_end + 1);
    if (share_end == server_end + 1) return 0;
    return share_end == std::string_view::npos ? path.size() : past_separators(share_end);
  };
  bool prefixed =
      path.size() >= 4 && (path[2] == '?' || path[2] == '.') && IsSeparator(path[3], separator);
  if (!prefixed) return share_root(2);
  // "\\?\UNC\server\share\", or "\\?\" and one name ("C:", "Volume{...}") with
  // its separator: without it "\\?\C:" is the volume itself, not its root.
  if (path.size() >= 8 && EqualsIgnoringCase(path.substr(4, 3), "UNC") &&
      IsSeparator(path[7], separator))
    return share_root(8);
  size_t name_end = path.find_first_of(separators, 4);
  if (name_end == 4 || name_end == std::string_view::npos) return 0;
  return past_separators(name_end);
}

bool IsRootPath(std::string_view path, char separator) {
  if (separator != '\\')
    return !path.empty() && path.find_first_not_of('/') == std::string_view::npos;
  size_t root = RootLength(path, separator);
  return root > 0 && root == path.size();
}

bool NamesAWindowsDevice(std::string_view path, char separator) {
  if (separator != '\\') return false;
  if (path.size() >= 4 && IsSeparator(path[0], separator) && IsSeparator(path[1], separator) &&
      path[2] == '.' && IsSeparator(path[3], separator))
    return true;
  std::string_view name = path.substr(LastNameStart(path, separator));
  // The device is the name before any extension or colon ("NUL:", "COM1:x"),
  // with final blanks dropped.
  name = name.substr(0, name.find_first_of(".:"));
  while (!name.empty() && name.back() == ' ') name.remove_suffix(1);
  static constexpr std::array<std::string_view, 4> kPlain = {"CON", "PRN", "AUX", "NUL"};
  for (std::string_view device : kPlain)
    if (EqualsIgnoringCase(name, device)) return true;
  if (name.size() < 4) return false;
  std::string_view family = name.substr(0, 3);
  if (!EqualsIgnoringCase(family, "COM") && !EqualsIgnoringCase(family, "LPT")) return false;
  std::string_view number = name.substr(3);
  // 1 to 9, and the superscripts ¹ ² ³ (UTF-8) that Windows takes for 1 to 3.
  bool digit = number.size() == 1 && number[0] >= '1' && number[0] <= '9';
  bool superscript = number == "\xC2\xB9" || number == "\xC2\xB2" || number == "\xC2\xB3";
  return digit || superscript;
}

}  // namespace tailsweep
