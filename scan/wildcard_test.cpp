/*
 * Checks MatchesWildcard against a table of names and patterns. The table covers letter case, "?"
 * on a two-byte character and a final ".*" that matches nothing. It also covers star backtracking,
 * the empty pattern and patterns holding "/".
 */
#include "scan/wildcard.h"

#include <gtest/gtest.h>

namespace tailsweep {
namespace {

TEST(Wildcard, Matches) {
  struct Case {
    const char* name;
    const char* pattern;
    bool matches;
  };
  const Case cases[] = {
      {"a.txt", "*.*", true},
      {"README", "*.*", true},
      {".bashrc", "*.*", true},
      {"a.txt", "*.txt", true},
      {"A.TXT", "*.txt", true},
      {"a.txt.bak", "*.txt", false},
      {"atxt", "*.txt", false},
      {".txt", "*.txt", true},
      {"a.txt", "*..txt", false},
      {"a..txt", "*..txt", true},
      {"a.doc", "?.doc", true},
      {"ab.doc", "?.doc", false},
      {"\xC3\xA9.doc", "?.doc", true},                         // one character, two bytes
      {"\xC3\x89T\xC3\x89.txt", "\xC3\xA9t\xC3\xA9.*", true},  // ÉTÉ and été
      {"notes", "a.*", false},
      {"a", "a.*", true},
      {"x.y", "*.y.*", true},
      {"abcabd", "*abd", true},
      {"a.txt", "", false},
      {"a", "*", true},
      {"a.txt", "*./a.txt", false},
      {"a.txt", "../*", false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(MatchesWildcard(c.name, c.pattern), c.matches) << c.name << " ~ " << c.pattern;
}

}  // namespace
}  // namespace tailsweep
