#include "engine/port/folder_entries.h"

#include <gtest/gtest.h>

namespace tailsweep {
namespace {

TEST(AttributeWord, MapsFactsToBits) {
  struct Case {
    EntryFacts facts;
    int word;
  };
  auto folder = [](bool hidden, bool link, bool pseudo) {
    EntryFacts f;
    f.folder = true;
    f.hidden_name = hidden;
    f.symbolic_link = link;
    f.pseudo_file_system = pseudo;
    return f;
  };
  auto file = [](bool hidden, bool writable, bool link) {
    EntryFacts f;
    f.regular_file = true;
    f.hidden_name = hidden;
    f.writable = writable;
    f.symbolic_link = link;
    return f;
  };
  EntryFacts pipe;
  pipe.writable = true;
  const Case cases[] = {
      {folder(false, false, false), 16},
      {folder(true, false, false), 18},   // a dot folder: hidden only, walked
      {folder(false, false, true), 22},   // on a pseudo file system: hidden and system
      {folder(false, true, true), 1046},  // a link to such a folder
      {folder(false, true, false), 1040},
      {file(false, true, false), 32},
      {file(true, true, false), 34},   // a writable dot-file: hidden archive
      {file(true, false, false), 35},  // the same, read-only
      {file(true, true, true), 1058},  // a link named with a dot
      {file(false, false, false), 33},
      {pipe, 0},
  };
  for (const auto& c : cases) EXPECT_EQ(AttributeWord(c.facts), c.word) << c.word;
}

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
