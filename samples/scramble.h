// The reversible scrambling of the sample record, and the conversion between
// the scrambled bytes and the text the settings store keeps.
#pragma once

#include <string>

#include "app/host.h"

namespace tailsweep {

inline constexpr char kSampleRecordKey[] = "marigold";

// Longest text the scrambling accepts; longer texts fail with PlatformError 6
// (overflow) before anything is done.
inline constexpr std::size_t kLongestScrambledText = 32767;

// Each byte (code 0 to 255) plus the code of the key's byte at the same place,
// the key repeating; sums above 255 lose 255, so codes 1..255 stay in 1..255.
// Lets the window process pending events once per byte. The result has the
// text's length. An empty key fails (error 5) unless the text is empty.
std::string ScrambleText(const std::string& text, const std::string& key, Host& host);

// The inverse walk: code minus key code, plus 255 when below 1. Gives back any
// text of codes 1..255 scrambled with the same key.
std::string UnscrambleText(const std::string& text, const std::string& key, Host& host);

// The store keeps text as UTF-8; the scrambled record is stored one character
// per byte (byte b is the character U+00b). StoredTextOfBytes makes that text;
// BytesOfStoredText reads it back. A character above U+00FF (a hand-edited
// value) reads as "?", and a byte that is not valid UTF-8 reads as itself.
std::string StoredTextOfBytes(const std::string& bytes);
std::string BytesOfStoredText(const std::string& text);

}  // namespace tailsweep
