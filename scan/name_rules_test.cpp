#include "scan/name_rules.h"

#include <gtest/gtest.h>

namespace tailsweep {
namespace {

TEST(NameRules, UnsupportedCharactersOfFolderNames) {
  struct Case {
    std::string name;
    bool unsupported;
    bool representable;
  };
  const Case cases[] = {
      {"", false, true},
      {"Reports 2021", false, true},
      {"caf\xC3\xA9", false, true},       // é, U+00E9
      {"a\u2013b", false, true},          // en dash U+2013: a code point above 159
      {"\xF0\x9F\x98\x80", false, true},  // U+1F600, four bytes
      {"tab\there", true, true},          // code 9
      {"line\nbreak", true, true},
      {"del\x7F", true, true},        // 127
      {"c1\xC2\x80", true, true},     // U+0080
      {"c1\xC2\x9F", true, true},     // U+009F
      {"nbsp\xC2\xA0", false, true},  // U+00A0, first code past the range
      {"what?", true, true},          // 63 itself
      {"latin1-\xE9", true, false},   // a lone Latin-1 byte is no UTF-8
      {"cut\xE2\x80", true, false},   // truncated sequence
      {"overlong\xC0\xAF", true, false},
      {"surrogate\xED\xA0\x80", true, false},
      {"beyond\xF4\x90\x80\x80", true, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(HasUnsupportedNameChars(c.name), c.unsupported) << c.name;
    EXPECT_EQ(IsRepresentable(c.name), c.representable) << c.name;
  }
}

TEST(NameRules, CodesOfName) {
  EXPECT_EQ(CodesOfName("a\xC3\xA9\xFF"), (std::u32string{U'a', 0xE9, U'?'}));
}

}  // namespace
}  // namespace tailsweep
