#include "engine/port/folder_entries.h"

#include <gtest/gtest.h>

namespace tailsweep {
namespace {

#ifndef _WIN32
// The Linux roots; the Windows ones (drives, network shares) are the path
// rules' (engine/path_rules_test.cpp).
TEST(RootFolder, OnlyRunsOfSeparators) {
  EXPECT_TRUE(IsRootFolder("/"));
  EXPECT_TRUE(IsRootFolder("//"));
  EXPECT_FALSE(IsRootFolder(""));
  EXPECT_FALSE(IsRootFolder("/tmp"));
}
#endif

TEST(WalkedLength, CountsWhatTheSystemsLimitCounts) {
  const std::string ascii = "/tmp/abc/";
  const std::string greek = "/\xcf\x89\xce\xbc/";  // two two-byte letters
  const std::string face = "/\xf0\x9f\x98\x80/";   // one four-byte character
#ifdef _WIN32
  // UTF-16 units: one per letter, two for a character past U+FFFF.
  EXPECT_EQ(WalkedLength(ascii), 9u);
  EXPECT_EQ(WalkedLength(greek), 4u);
  EXPECT_EQ(WalkedLength(face), 4u);
#else
  // Bytes, as PATH_MAX counts them.
  EXPECT_EQ(WalkedLength(ascii), 9u);
  EXPECT_EQ(WalkedLength(greek), 6u);
  EXPECT_EQ(WalkedLength(face), 6u);
#endif
}

}  // namespace
}  // namespace tailsweep
