#include "cli/name_escaping.h"

#include <gtest/gtest.h>

namespace tailsweep::cli {
namespace {

TEST(EscapeName, OneLineForAnyName) {
  struct Case {
    std::string name;
    std::string printed;
  };
  const Case cases[] = {
      {"/plain/name.txt", "/plain/name.txt"},
      {"new\nline", "new\\nline"},
      {"tab\tand\rreturn", "tab\\tand\\rreturn"},
#ifdef _WIN32
      // The separator, which no name holds, prints as it is.
      {"C:\\src\\a.txt", "C:\\src\\a.txt"},
#else
      {"back\\slash", "back\\\\slash"},
      {"\\n literally", "\\\\n literally"},  // stays apart from an escaped line feed
#endif
      {std::string("nul\0bell\a", 9), "nul\\x00bell\\x07"},
      {"esc\x1b[31m del\x7f", "esc\\x1b[31m del\\x7f"},
      {"last c0 \x1f then ~", "last c0 \\x1f then ~"},  // U+001F escaped; U+007E not
      {"caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80", "caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80"},
      {"c1 \xc2\x85 nbsp \xc2\xa0", "c1 \\xc2\\x85 nbsp \xc2\xa0"},
      // Both ends of the C1 controls (U+0080, U+009F), and the character after them.
      {"c1 first \xc2\x80", "c1 first \\xc2\\x80"},
      {"c1 last \xc2\x9f", "c1 last \\xc2\\x9f"},
      {"after c1 \xc2\xa0", "after c1 \xc2\xa0"},
      {"latin1 \xe9t\xe9", "latin1 \\xe9t\\xe9"},
      {"cut \xe2\x82", "cut \\xe2\\x82"},
      {"overlong \xc0\xaf \xe0\x80\xaf", "overlong \\xc0\\xaf \\xe0\\x80\\xaf"},
      {"surrogate \xed\xa0\x80", "surrogate \\xed\\xa0\\x80"},
      {"too high \xf4\x90\x80\x80", "too high \\xf4\\x90\\x80\\x80"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.printed);
    EXPECT_EQ(EscapeName(c.name), c.printed);
  }
}

}  // namespace
}  // namespace tailsweep::cli
