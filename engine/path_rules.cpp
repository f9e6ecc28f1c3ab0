#include "engine/path_rules.h"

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

}  // namespace

std::string NormalizePath(const std::string& path, char separator) {
  if (path.empty() || path[0] != separator) return CollapsePairs(path, separator);
  size_t rest = path.find_first_not_of(separator);
  if (rest == std::string::npos) rest = path.size();
  std::string prefix = separator == '\\' ? std::string(2, '\\') : std::string(1, separator);
  return prefix + CollapsePairs(path.substr(rest), separator);
}

std::string FileNameOfPath(const std::string& path, char separator) {
  size_t last = path.rfind(separator);
  return last == std::string::npos ? path : path.substr(last + 1);
}

}  // namespace tailsweep
