/*
 * Checks that ClassicNameArray keeps position 0 as "" and places the given names at 1..n. It
 * covers no names, one name and 101 names.
 */
#include "scan/classic_name_array.h"

#include <gtest/gtest.h>

namespace tailsweep {
namespace {

using Names = std::vector<std::string>;

// Builds "f1.txt" through "f<count>.txt" in order, so position i of the classic array must hold
// "fi.txt".
Names Numbered(int count) {
  Names names;
  for (int i = 1; i <= count; ++i) names.push_back("f" + std::to_string(i) + ".txt");
  return names;
}

TEST(ClassicNameArray, NamesSitAtOneToNAfterAnEmptyPositionZero) {
  struct Case {
    const char* what;
    Names names;
  };
  const Case cases[] = {
      {"nothing found", {}},
      {"one name", {"a.txt"}},
      {"101 names", Numbered(101)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Names array = ClassicNameArray(c.names);
    ASSERT_EQ(array.size(), c.names.size() + 1);
    EXPECT_EQ(array[0], "");
    EXPECT_EQ(Names(array.begin() + 1, array.end()), c.names);
  }
  // With no names the array is exactly {""}, not empty.
  EXPECT_EQ(ClassicNameArray({}), Names{""});
  Names hundred_and_one = ClassicNameArray(Numbered(101));
  EXPECT_EQ(hundred_and_one[1], "f1.txt");
  EXPECT_EQ(hundred_and_one[101], "f101.txt");
}

}  // namespace
}  // namespace tailsweep
