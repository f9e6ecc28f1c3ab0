/*
 * Matches paths against gitignore-like patterns. The constructor splits a pattern at "/" into
 * parts and notes whether it is anchored and whether it takes folders only. Matches splits the
 * path the same way and matches it part by part, with "**" spanning any number of parts and every
 * other part matched byte by byte. PathGlobs tries several patterns and can also test each folder
 * above a file.
 */
#include "scan/path_globs.h"

namespace tailsweep {

namespace {

std::vector<std::string_view> SplitParts(std::string_view path) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  for (;;) {
    std::size_t slash = path.find('/', start);
    // When no "/" is left, npos - start is huge and substr takes the rest. Empty parts are
    // dropped, so "/a//b/" gives "a" and "b".
    std::string_view part = path.substr(start, slash - start);
    if (!part.empty()) parts.push_back(part);
    if (slash == std::string_view::npos) return parts;
    start = slash + 1;
  }
}

// "[...]" at the start of `pattern` against the byte `c`; `length` gets the
// bracket's length, 0 when it does not close (then "[" is itself).
bool MatchesSet(std::string_view pattern, char c, std::size_t& length) {
  std::size_t i = 1;
  const bool negated = i < pattern.size() && (pattern[i] == '!' || pattern[i] == '^');
  if (negated) ++i;
  bool found = false;
  const std::size_t first = i;
  for (; i < pattern.size(); ++i) {
    // A "]" right after "[" or "[!" is a member of the set and does not close it, as in "[]a]".
    if (pattern[i] == ']' && i > first) {
      length = i + 1;
      return found != negated;
    }
    // A range needs a "-" and a byte after it that is not "]". Bytes compare unsigned, so "[a-c]"
    // takes 61 to 63.
    if (i + 2 < pattern.size() && pattern[i + 1] == '-' && pattern[i + 2] != ']') {
      const auto low = static_cast<unsigned char>(pattern[i]);
      const auto high = static_cast<unsigned char>(pattern[i + 2]);
      const auto byte = static_cast<unsigned char>(c);
      if (low <= byte && byte <= high) found = true;
      i += 2;
    } else if (pattern[i] == c) {
      found = true;
    }
  }
  length = 0;
  return false;
}

// One part of a pattern against one name: "*", "?", "[...]", bytes.
bool MatchesPart(std::string_view pattern, std::string_view name) {
  std::size_t p = 0, n = 0;
  std::size_t star = std::string_view::npos, star_n = 0;
  while (n < name.size()) {
    std::size_t set_length = 0;
    if (p < pattern.size() && pattern[p] == '*') {
      star = p++;
      star_n = n;
      continue;
    }
    if (p < pattern.size() && pattern[p] == '[' &&
        MatchesSet(pattern.substr(p), name[n], set_length)) {
      p += set_length;
      ++n;
      continue;
    }
    // A closed set that failed leaves set_length non-zero, so "[" is taken literally only when its
    // set never closes. "?" matches one byte, not one decoded character.
    if (p < pattern.size() && set_length == 0 && (pattern[p] == '?' || pattern[p] == name[n])) {
      ++p;
      ++n;
      continue;
    }
    if (star == std::string_view::npos) return false;
    // Backtracks: the last "*" takes one more byte of the name, and matching resumes just after
    // that star.
    p = star + 1;
    n = ++star_n;
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  // Only trailing stars may remain, since they match nothing.
  return p == pattern.size();
}

bool MatchesParts(const std::vector<std::string>& pattern, std::size_t p,
                  const std::vector<std::string_view>& path, std::size_t n) {
  if (p == pattern.size()) return n == path.size();
  if (pattern[p] == "**") {
    // A final "**" is everything inside: one part at least.
    if (p + 1 == pattern.size()) return n < path.size();
    for (std::size_t skip = n; skip <= path.size(); ++skip)
      if (MatchesParts(pattern, p + 1, path, skip)) return true;
    return false;
  }
  return n < path.size() && MatchesPart(pattern[p], path[n]) &&
         MatchesParts(pattern, p + 1, path, n + 1);
}

}  // namespace

PathGlob::PathGlob(std::string_view pattern) {
  if (!pattern.empty() && pattern.back() == '/') {
    folders_only_ = true;
    while (!pattern.empty() && pattern.back() == '/') pattern.remove_suffix(1);
  }
  // Tested after the trailing "/" is removed, so "out/" still matches at any depth. A leading "/"
  // makes the pattern anchored, and SplitParts then drops the empty part it leaves.
  anywhere_ = pattern.find('/') == std::string_view::npos;
  for (std::string_view part : SplitParts(pattern)) parts_.emplace_back(part);
}

bool PathGlob::Matches(std::string_view path, bool is_folder) const {
  if (parts_.empty() || (folders_only_ && !is_folder)) return false;
  std::vector<std::string_view> parts = SplitParts(path);
  if (parts.empty()) return false;
  // A pattern without "/" is a single part, matched against the path's last part alone; a lone
  // "**" matches any path.
  if (anywhere_) return parts_[0] == "**" || MatchesPart(parts_[0], parts.back());
  return MatchesParts(parts_, 0, parts, 0);
}

PathGlobs::PathGlobs(const std::vector<std::string>& patterns) {
  for (const std::string& pattern : patterns) globs_.emplace_back(pattern);
}

bool PathGlobs::Matches(std::string_view path, bool is_folder) const {
  for (const PathGlob& glob : globs_)
    if (glob.Matches(path, is_folder)) return true;
  return false;
}

bool PathGlobs::LeavesOutFile(std::string_view path) const {
  if (globs_.empty()) return false;
  // Each prefix ending before a "/" is tested as a folder. For example, "src/build/x/a.c" is left
  // out by "build/" through its prefix "src/build". A "/" at index 0 would give an empty prefix,
  // so it is skipped.
  for (std::size_t slash = path.find('/'); slash != std::string_view::npos;
       slash = path.find('/', slash + 1))
    if (slash > 0 && Matches(path.substr(0, slash), true)) return true;
  return Matches(path, false);
}

}  // namespace tailsweep
