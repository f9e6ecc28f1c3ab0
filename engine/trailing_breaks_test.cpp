/*
 * Table tests for the trailing-break rule. One table covers byte counts over breaks in mixed
 * orders, together with what is kept. One covers the byte-order marks that choose the units. One
 * covers code-unit counts that turn down any unit holding a break byte beside another non-zero
 * byte.
 */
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
  // Only CR and LF end the run: a space, a tab, NUL, VT, FF, 0x1A, or high bytes such as 0x8D and
  // 0x8A whose low bits match CR and LF all stop the count at 0.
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
    // Cutting the counted run leaves text that ends in no break, so a second count finds nothing.
    // For example, "abc\r\n  \r\n" keeps "abc\r\n  ", which ends in a space.
    EXPECT_EQ(CountTrailingBreakBytes(c.kept), 0u);  // idempotent
  }
}

TEST(TrailingBreaks, ByteOrderMarkNamesTheUnits) {
  struct Case {
    std::string head;
    std::size_t mark_size;
    std::size_t unit_size;
    bool big_endian;
  };
  // The "s" suffix keeps embedded NUL bytes, which a plain C string would end at. "\xFF\xFE\0" has
  // three bytes, too few for the four-byte UTF-32LE mark, so it falls through to UTF-16LE.
  const Case cases[] = {
      {"\xFF\xFE\0\0a\0\0\0"s, 4, 4, false},  // UTF-32LE before UTF-16LE
      {"\xFF\xFE\0\0"s, 4, 4, false},
      {"\0\0\xFE\xFF\x61"s, 4, 4, true},
      {"\xFF\xFE\0"s, 2, 2, false},  // too short for the UTF-32 mark
      {"\xFF\xFE\x61\0"s, 2, 2, false},
      {"\xFE\xFF\0a"s, 2, 2, true},
      {"\xEF\xBB\xBF\x61", 0, 1, false},  // UTF-8's mark: bytes
      {"\0\0\xFE"s, 0, 1, false},
      {"\xFE", 0, 1, false},
      {"a\xFF\xFE", 0, 1, false},
      {"", 0, 1, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.head));
    TextUnits units = TextUnitsOf(c.head);
    EXPECT_EQ(units.mark_size, c.mark_size);
    EXPECT_EQ(units.unit_size, c.unit_size);
    EXPECT_EQ(units.big_endian, c.big_endian);
  }
}

TEST(TrailingBreaks, CountsWholeCodeUnits) {
  const TextUnits utf16le{2, 2, false}, utf16be{2, 2, true};
  const TextUnits utf32le{4, 4, false}, utf32be{4, 4, true};
  struct Case {
    const char* name;
    TextUnits units;
    std::string text;  // after the mark
    std::size_t count;
  };
  // "h\0\n\0\r\n" ends in the unit 0D 0A, where both bytes are non-zero, so the count is 0 even
  // though an LF unit stands before it. In "\0\n\n\0" the last unit 0A 00 is an LF, but the unit
  // before it has 00 as its low byte, so the count stops at 2.
  const Case cases[] = {
      {"16LE CR LF", utf16le, "h\0\r\0\n\0"s, 4},
      {"16LE U+0D0A", utf16le, "h\0\n\r"s, 0},
      {"16LE U+0A0D after LF", utf16le, "h\0\n\0\r\n"s, 0},
      {"16LE LF after U+0A00", utf16le, "\0\n\n\0"s, 2},
      {"16BE LF", utf16be, "\0h\0i\0\n"s, 2},
      {"16BE U+0A0D", utf16be, "\0h\n\r"s, 0},
      {"16BE only breaks", utf16be, "\0\r\0\n\0\n"s, 6},
      {"32LE CR LF", utf32le, "h\0\0\0\r\0\0\0\n\0\0\0"s, 8},
      {"32LE U+10000A", utf32le, "h\0\0\0\n\0\x10\0"s, 0},
      {"32BE LF", utf32be, "\0\0\0h\0\0\0\n"s, 4},
      {"32BE U+0A000D", utf32be, "\0\0\0h\0\n\0\r"s, 0},
      {"16LE empty", utf16le, "", 0},
      {"32BE only breaks", utf32be, "\0\0\0\r\0\0\0\n"s, 8},
      {"bytes", TextUnits{}, "h\0\r\n"s, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(CountTrailingBreakUnits(c.text, c.units), c.count);
  }
}

}  // namespace
}  // namespace tailsweep
