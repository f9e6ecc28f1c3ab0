#include "engine/port/temporary_names.h"

#include <gtest/gtest.h>

namespace tailsweep {
namespace {

TEST(TemporaryNames, CarryTheProcessAndReadBackForTheirOutputOnly) {
  EXPECT_EQ(TemporaryNameFor("a.txt", 4321, 17), ".a.txt.tailsweep-4321-17");
  struct Case {
    const char* entry;
    const char* name;
    std::optional<std::uint64_t> process;
  };
  const Case cases[] = {
      {".a.txt.tailsweep-4321-17", "a.txt", 4321},
      {".a.txt.tailsweep-4294967296-0", "a.txt", 4294967296u},
      {".a.txt.tailsweep-4321-17", "b.txt", std::nullopt},   // another output's
      {".a.txt.tailsweep-4321-17", "a.tx", std::nullopt},    // a longer name's
      {".a.txt.tailsweep-4321-17", "a.txt.", std::nullopt},  // a shorter name's
      {"a.txt.tailsweep-4321-17", "a.txt", std::nullopt},    // not hidden
      {".a.txt.tailsweep-4321", "a.txt", std::nullopt},      // the old form, no process
      {".a.txt.tailsweep-4321-", "a.txt", std::nullopt},
      {".a.txt.tailsweep--17", "a.txt", std::nullopt},
      {".a.txt.tailsweep-0-17", "a.txt", std::nullopt},  // 0 names no process
      {".a.txt.tailsweep-4321-17x", "a.txt", std::nullopt},
      {".a.txt.tailsweep-4321-17-2", "a.txt", std::nullopt},
      {".a.txt.tailsweep-+4321-17", "a.txt", std::nullopt},
      {".a.txt.tailsweep-99999999999999999999-1", "a.txt", std::nullopt},  // too large
      {".a.txt", "a.txt", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.entry) + " for " + c.name);
    EXPECT_EQ(ProcessOfTemporaryName(c.entry, c.name), c.process);
  }
}

// A long name is cut to 200 bytes, back to the start of a character that
// would straddle the cut, so the temporary name stays valid UTF-8 and short.
TEST(TemporaryNames, LongNamesAreCutAtACharacterBoundary) {
  const std::string euro = "\xE2\x82\xAC";  // three bytes
  struct Case {
    std::string name;
    std::size_t kept;
  };
  const Case cases[] = {
      {std::string(200, 'x'), 200},
      {std::string(201, 'x'), 200},
      {std::string(199, 'x') + euro, 199},         // bytes 199..201: cut before it
      {std::string(198, 'x') + euro + "y", 198},   // bytes 198..200
      {std::string(197, 'x') + euro + "yz", 200},  // ends at byte 199: kept whole
      {std::string(255, 'x'), 200},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name.size());
    std::string temporary = TemporaryNameFor(c.name, 4294967295u, 18446744073709551615u);
    EXPECT_EQ(temporary.substr(0, 1 + c.kept + 11), "." + c.name.substr(0, c.kept) + ".tailsweep-");
    EXPECT_LE(temporary.size(), 255u);
    EXPECT_EQ(ProcessOfTemporaryName(temporary, c.name), 4294967295u);
  }
}

}  // namespace
}  // namespace tailsweep
