#include "scan/attribute_rules.h"

#include <gtest/gtest.h>

#include <vector>

namespace tailsweep {
namespace {

// Every word the file-system layer can report: the six bits in any mix.
std::vector<int> EveryWord() {
  const int bits[] = {attribute::kReadOnly,  attribute::kHidden,  attribute::kSystem,
                      attribute::kDirectory, attribute::kArchive, attribute::kReparsePoint};
  std::vector<int> words;
  for (int mix = 0; mix < 64; ++mix) {
    int word = 0;
    for (int bit = 0; bit < 6; ++bit)
      if (mix & (1 << bit)) word |= bits[bit];
    words.push_back(word);
  }
  return words;
}

// The walk has always left out the folders whose word is 22 or 1046 exactly.
TEST(AttributeRules, HiddenSystemFolderIsWord22Or1046) {
  for (int word : EveryWord())
    EXPECT_EQ(IsHiddenSystemFolder(FactsOfWord(word)), word == 22 || word == 1046) << word;
}

// The tree has always left out the files whose word is 34 exactly.
TEST(AttributeRules, PlainHiddenFileIsWord34) {
  for (int word : EveryWord()) EXPECT_EQ(IsPlainHiddenFile(FactsOfWord(word)), word == 34) << word;
}

}  // namespace
}  // namespace tailsweep
