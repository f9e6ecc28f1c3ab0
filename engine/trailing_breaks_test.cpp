#include "engine/trailing_breaks.h"

#include <gtest/gtest.h>

namespace tailsweep {
namespace {

using namespace std::string_literals;

TEST(TrailingBreaks, CountAndKept) {
  struct Case {
    std::string text;
    int count;
    std::string kept;
  };
  const Case cases[] = {
      {"abc", 0, "abc"},
      {"abc\r\n", 2, "abc"},
      {"abc\r\n\r\n\r\n", 6, "abc"},
      {"abc\n\n\n", 3, "abc"},
      {"abc\r\r", 2, "abc"},
      {"abc\n\r", 2, "abc"},
      {"abc\r\r\n", 3, "abc"},
      {"abc\r\n  \r\n", 2, "abc\r\n  "},    // a line of blanks is content
      {"abc\r\n\t", 0, "abc\r\n\t"},        // ends with a tab
      {"a\r\n\r\nb\r\n", 2, "a\r\n\r\nb"},  // inner empty lines stay
      {"\r\n\r\n", 4, ""},                  // only breaks
      {"", 0, ""},
      {"\n", 1, ""},
      {"abc\r\n\0"s, 0, "abc\r\n\0"s},  // NUL is no break
      {"x\v\f\x1a", 0, "x\v\f\x1a"},    // VT, FF, EOF mark are no breaks
      {"x\x8d\x8a", 0, "x\x8d\x8a"},    // high bytes that end in 13 and 10
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.text));
    std::size_t count = CountTrailingBreakBytes(c.text);
    EXPECT_EQ(count, static_cast<std::size_t>(c.count));
    EXPECT_EQ(c.text.substr(0, c.text.size() - count), c.kept);
    EXPECT_EQ(CountTrailingBreakBytes(c.kept), 0u);  // idempotent
  }
}

}  // namespace
}  // namespace tailsweep
