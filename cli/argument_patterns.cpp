/*
 * Expands "*" and "?" in each argument's last component against a folder listing the caller
 * supplies. Arguments with no wildcard, or with no match, are kept exactly as typed. Matches are
 * sorted and joined back onto the argument's own prefix.
 */
#include "cli/argument_patterns.h"

#include <algorithm>

#include "scan/wildcard.h"

namespace tailsweep::cli {

std::size_t LastComponentStart(std::string_view argument) {
  // Either separator counts, so "d\\e/a" splits at 4, just after the "/".
  std::size_t separator = argument.find_last_of("/\\");
  if (separator != std::string_view::npos) return separator + 1;
  bool drive =
      argument.size() >= 2 && argument[1] == ':' &&
      ((argument[0] >= 'A' && argument[0] <= 'Z') || (argument[0] >= 'a' && argument[0] <= 'z'));
  return drive ? 2 : 0;
}

namespace {

void AppendMatches(const std::string& argument, const FolderNames& folder_names,
                   std::vector<std::string>& expanded) {
  const std::size_t start = LastComponentStart(argument);
  const std::string prefix = argument.substr(0, start);
  const std::string pattern = argument.substr(start);
  std::optional<std::vector<std::string>> names;
  // Only a wildcard leads to a listing, so plain names never touch the folder; a folder that
  // cannot be listed leaves names empty.
  if (pattern.find_first_of("*?") != std::string::npos) names = folder_names(prefix);
  std::vector<std::string> matches;
  if (names) {
    for (const std::string& name : *names)
      if (name != "." && name != ".." && MatchesWildcard(name, pattern)) matches.push_back(name);
  }
  if (matches.empty()) {
    expanded.push_back(argument);
    return;
  }
  // std::string compares unsigned bytes, so "A.TXT" comes before "b.txt" and the UTF-8 "Ωmega.txt"
  // comes last.
  std::sort(matches.begin(), matches.end());
  for (const std::string& name : matches) expanded.push_back(prefix + name);
}

}  // namespace

std::vector<std::string> ExpandPatterns(const std::vector<std::string>& paths,
                                        const FolderNames& folder_names) {
  std::vector<std::string> expanded;
  for (const std::string& path : paths) AppendMatches(path, folder_names, expanded);
  return expanded;
}

}  // namespace tailsweep::cli
