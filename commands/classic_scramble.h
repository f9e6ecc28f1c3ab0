// The classic reversible scrambling of the sample record, kept as it
// was: a byte at a time, letting pending events run between bytes. The
// settings store keeps values byte for byte, so the scrambled bytes are
// stored as they are.
#pragma once

#include <string>

#include "commands/host.h"

namespace tailsweep {

inline constexpr char kSampleRecordKey[] = "marigold";

// Longest text the scrambling accepts; longer texts fail with PlatformError 6
// (overflow) before anything is done.
inline constexpr std::size_t kLongestScrambledText = 32767;

// Each byte (code 0 to 255) plus the code of the key's byte at the same place,
// the key repeating; sums above 255 lose 255, so codes 1..255 stay in 1..255.
// Lets the window process pending events once per byte. The result has the
// text's length. An empty key fails (error 5) unless the text is empty.
std::string ScrambleText(EventPump& events, const std::string& text, const std::string& key);

// The inverse walk: code minus key code, plus 255 when below 1. Gives back any
// text of codes 1..255 scrambled with the same key.
std::string UnscrambleText(EventPump& events, const std::string& text, const std::string& key);

}  // namespace tailsweep
