/*
 * Scrambling and unscrambling share one walk over the text. It checks the length and the key
 * first. Then, for each byte, it lets pending events run and adds or subtracts the key byte at the
 * same place, the key cycling. Results are folded back by 255.
 */
#include "commands/classic_scramble.h"

#include "engine/port/platform_error.h"

namespace tailsweep {

namespace {

enum class Direction { kScramble, kUnscramble };

std::string Walk(EventPump& events, const std::string& text, const std::string& key,
                 Direction direction) {
  // This check comes before any event runs, so an overlong text fails with nothing done, in both
  // directions.
  if (text.size() > kLongestScrambledText)
    throw PlatformError(ErrorKind::kOverflow, "Overflow: the sample record has " +
                                                  std::to_string(text.size()) +
                                                  " characters, more than the 32767 it can hold.");
  if (!text.empty() && key.empty())
    throw PlatformError(ErrorKind::kInvalidArgument,
                        "The sample record cannot be scrambled with an empty key.");
  std::string result;
  result.reserve(text.size());
  std::size_t k = 0;
  for (unsigned char byte : text) {
    events.DoEvents();
    int c = byte;
    // With key "bc", the bytes take b, c, b, and so on.
    int kc = static_cast<unsigned char>(key[k]);
    k = (k + 1) % key.size();
    int v;
    if (direction == Direction::kScramble) {
      v = c + kc;
      // 255 + 1 = 256 becomes 1; 253 + 2 = 255 stays.
      if (v > 255) v -= 255;
    } else {
      v = c - kc;
      // 1 - 2 = -1 becomes 254, undoing 254 + 2 = 256 → 1.
      if (v < 1) v += 255;
    }
    result.push_back(static_cast<char>(v));
  }
  return result;
}

}  // namespace

std::string ScrambleText(EventPump& events, const std::string& text, const std::string& key) {
  return Walk(events, text, key, Direction::kScramble);
}

std::string UnscrambleText(EventPump& events, const std::string& text, const std::string& key) {
  return Walk(events, text, key, Direction::kUnscramble);
}

}  // namespace tailsweep
