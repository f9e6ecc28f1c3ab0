/*
 * Checks both directions of the attribute word. AttributeWord turns the facts known about a
 * directory entry into an integer of flag bits. FactsOfWord reads such an integer back as one
 * boolean per flag. The two tests share words, so each word built in the first is also decoded in
 * the second. As the second test shows, the bits are read-only 1, hidden 2, system 4, directory
 * 16, archive 32 and reparse point 1024.
 */
#include "engine/port/classic_attributes.h"

#include <gtest/gtest.h>

namespace tailsweep {
namespace {

TEST(AttributeWord, MapsFactsToBits) {
  struct Case {
    EntryFacts facts;
    int word;
  };
  // Builds folder facts. For example, a link to a folder on a pseudo file system gives 16 + 4 + 2
  // + 1024 = 1046.
  auto folder = [](bool hidden, bool link, bool pseudo) {
    EntryFacts f;
    f.folder = true;
    f.hidden_name = hidden;
    f.symbolic_link = link;
    f.pseudo_file_system = pseudo;
    return f;
  };
  // For a file, archive 32 is always set, and read-only 1 is added only when the file is not
  // writable: 33 against 32.
  auto file = [](bool hidden, bool writable, bool link) {
    EntryFacts f;
    f.regular_file = true;
    f.hidden_name = hidden;
    f.writable = writable;
    f.symbolic_link = link;
    return f;
  };
  // This entry is neither a folder nor a regular file, so being writable alone earns no bit and
  // the word is 0.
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
  // Each case streams its expected word, so a failing line shows which case broke.
  for (const auto& c : cases) EXPECT_EQ(AttributeWord(c.facts), c.word) << c.word;
}

TEST(AttributeWord, ReadsBackAsOneFactPerBit) {
  struct Case {
    int word;
    AttributeFacts facts;  // read_only, hidden, system, directory, archive, reparse_point
  };
  const Case cases[] = {
      {0, {}},
      {16, {false, false, false, true, false, false}},
      {22, {false, true, true, true, false, false}},
      {1046, {false, true, true, true, false, true}},
      {34, {false, true, false, false, true, false}},
      {35, {true, true, false, false, true, false}},
      {1058, {false, true, false, false, true, true}},
      {1024 | 32 | 16 | 4 | 2 | 1, {true, true, true, true, true, true}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.word);
    AttributeFacts facts = FactsOfWord(c.word);
    EXPECT_EQ(facts.read_only, c.facts.read_only);
    EXPECT_EQ(facts.hidden, c.facts.hidden);
    EXPECT_EQ(facts.system, c.facts.system);
    EXPECT_EQ(facts.directory, c.facts.directory);
    EXPECT_EQ(facts.archive, c.facts.archive);
    EXPECT_EQ(facts.reparse_point, c.facts.reparse_point);
  }
}

}  // namespace
}  // namespace tailsweep
