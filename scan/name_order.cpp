/*
 * Gives folder names one total order. Each code point is folded to its capital and ranked as its
 * UTF-16 code units would sort, and the raw bytes break ties between names that fold alike.
 */
#include "scan/name_order.h"

#include <algorithm>
#include <string>

#include "scan/name_case.h"
#include "scan/name_rules.h"

namespace tailsweep {

namespace {

// Where `c` stands among UTF-16 code units: the surrogates of a character
// beyond U+FFFF lie below U+E000.
char32_t Utf16Rank(char32_t c) { return c >= 0xE000 && c <= 0xFFFF ? c + 0x110000 : c; }

// Codes are compared after folding and ranking, so "é" (E9) and "É" (C9) tie; when one name begins
// the other, the shorter comes first.
int CompareCodes(const std::u32string& a, const std::u32string& b) {
  const std::size_t common = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < common; ++i) {
    const char32_t x = Utf16Rank(UpperCaseOf(a[i])), y = Utf16Rank(UpperCaseOf(b[i]));
    if (x != y) return x < y ? -1 : 1;
  }
  return a.size() == b.size() ? 0 : a.size() < b.size() ? -1 : 1;
}

// The names ignoring case; ASCII without decoding, the rest as codes.
int CompareIgnoringCase(std::string_view a, std::string_view b) {
  const std::size_t common = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < common; ++i) {
    const auto x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
    // The first byte at or above 0x80 in either name begins a multi-byte or invalid sequence.
    // Every byte before it was ASCII, so this index is a character boundary in both names and the
    // tails can be decoded from here.
    if (x >= 0x80 || y >= 0x80)
      return CompareCodes(CodesOfName(a.substr(i)), CodesOfName(b.substr(i)));
    if (x == y) continue;
    const char32_t upper_x = UpperCaseOf(x), upper_y = UpperCaseOf(y);
    if (upper_x != upper_y) return upper_x < upper_y ? -1 : 1;
  }
  return a.size() == b.size() ? 0 : a.size() < b.size() ? -1 : 1;
}

}  // namespace

int CompareNames(std::string_view a, std::string_view b) {
  // Bytes break a tie: "A.txt" and "a.txt" fold alike, then 0x41 before 0x61 puts "A.txt" first.
  if (int by_case = CompareIgnoringCase(a, b); by_case != 0) return by_case;
  return a.compare(b);
}

void SortByName(std::vector<DirectoryEntry>& entries) {
  std::sort(entries.begin(), entries.end(), [](const DirectoryEntry& a, const DirectoryEntry& b) {
    return CompareNames(a.name, b.name) < 0;
  });
}

}  // namespace tailsweep
