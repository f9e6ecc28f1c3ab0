#include "cli/argument_patterns.h"

#include <gtest/gtest.h>

#include <map>

namespace tailsweep::cli {
namespace {

using Paths = std::vector<std::string>;

// Folders by the prefix that leads to them; a prefix not here cannot be listed.
const std::map<std::string, Paths> kFolders = {
    {"", {".", "..", "b.txt", "A.TXT", "notes.md", "c.txt", "Ωmega.txt", "readme"}},
    {"sub\\", {"one.txt", "two.log"}},
    {"C:", {"x.txt"}},
    {"\\\\?\\C:\\dir\\", {"long name.txt"}},
};

std::optional<Paths> NamesOf(const std::string& prefix) {
  auto folder = kFolders.find(prefix);
  if (folder == kFolders.end()) return std::nullopt;
  return folder->second;
}

TEST(ExpandPatterns, MatchesTheLastComponentInByteOrder) {
  struct Case {
    Paths given;
    Paths expanded;
  } cases[] = {
      // Letters match without regard to case; the order is that of the bytes.
      {{"*.txt"}, {"A.TXT", "b.txt", "c.txt", "Ωmega.txt"}},
      {{"?.TxT"}, {"A.TXT", "b.txt", "c.txt"}},
      {{"*"}, {"A.TXT", "b.txt", "c.txt", "notes.md", "readme", "Ωmega.txt"}},
      // A final ".*" matches a name without a dot too, as on Windows.
      {{"readme.*"}, {"readme"}},
      {{"sub\\*.txt"}, {"sub\\one.txt"}},
      {{"C:*"}, {"C:x.txt"}},
      {{"\\\\?\\C:\\dir\\*.txt"}, {"\\\\?\\C:\\dir\\long name.txt"}},
      // Each argument in place; names without a wildcard are never looked up.
      {{"first", "?.md", "last.txt"}, {"first", "?.md", "last.txt"}},
      {{"x", "*.md", "b.txt"}, {"x", "notes.md", "b.txt"}},
      // Nothing matches, or the folder cannot be listed: the pattern stays.
      {{"*.doc"}, {"*.doc"}},
      {{"missing\\*.txt"}, {"missing\\*.txt"}},
      // A wildcard before the last component is not expanded.
      {{"s*\\one.txt"}, {"s*\\one.txt"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.given.size() == 1 ? c.given[0] : c.given[1]);
    EXPECT_EQ(ExpandPatterns(c.given, NamesOf), c.expanded);
  }
}

TEST(ExpandPatterns, DotAndDotDotAreNeverNames) {
  EXPECT_EQ(ExpandPatterns({".*"}, NamesOf), Paths{".*"});
}

TEST(LastComponentStart, AfterTheLastSeparatorOrTheDrive) {
  struct Case {
    std::string argument;
    std::size_t start;
  } cases[] = {{"a.txt", 0}, {"d/a.txt", 2}, {"d\\e/a", 4},      {"C:a", 2},
               {"C:\\a", 3}, {"1:a", 0},     {"\\\\?\\C:\\a", 7}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.argument);
    EXPECT_EQ(LastComponentStart(c.argument), c.start);
  }
}

}  // namespace
}  // namespace tailsweep::cli
