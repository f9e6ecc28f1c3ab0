/*
 * Matches names against directory-search wildcards without regard to case. It compares bytes
 * directly when both texts are ASCII; otherwise it compares the codes of each name, so a two-byte
 * character counts as one for "?".
 */
#include "scan/wildcard.h"

#include <string>

#include "scan/name_case.h"
#include "scan/name_rules.h"

namespace tailsweep {

namespace {

// Classic greedy matching with one remembered star: linear in practice.
template <typename Text>
bool Match(const Text& name, const Text& pattern) {
  size_t n = 0, p = 0;
  size_t star = Text::npos, resume = 0;
  while (n < name.size()) {
    if (p < pattern.size() && pattern[p] == '*') {
      star = p++;
      resume = n;
    } else if (p < pattern.size() &&
               (pattern[p] == '?' || UpperCaseOf(pattern[p]) == UpperCaseOf(name[n]))) {
      ++p;
      ++n;
    } else if (star != Text::npos) {
      // After a mismatch, the last star absorbs one more name character and the pattern restarts
      // just after it. For "abcabd" against "*abd", matching resumes at n = 1, 2 and 3 until "abd"
      // fits at the end.
      p = star + 1;
      n = ++resume;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

bool IsAscii(std::string_view text) {
  for (char c : text)
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  return true;
}

bool MatchWhole(std::string_view name, std::string_view pattern) {
  if (IsAscii(name) && IsAscii(pattern)) return Match(name, pattern);
  return Match(CodesOfName(name), CodesOfName(pattern));
}

}  // namespace

bool MatchesWildcard(std::string_view name, std::string_view pattern) {
  if (pattern.find('/') != std::string_view::npos) return false;
  if (MatchWhole(name, pattern)) return true;
  // This second try drops the final ".*", which lets "a" match "a.*" and "README" match "*.*".
  if (pattern.size() >= 2 && pattern.substr(pattern.size() - 2) == ".*")
    return MatchWhole(name, pattern.substr(0, pattern.size() - 2));
  return false;
}

}  // namespace tailsweep
