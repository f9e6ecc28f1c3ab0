/*
 * Scrambles and unscrambles text byte by byte against a repeating key, and converts between
 * scrambled bytes and the UTF-8 text that keeps them. ScrambleText and UnscrambleText share one
 * walk that differs only in the arithmetic step. StoredTextOfBytes writes each byte as one
 * character, and BytesOfStoredText reads such text back into bytes.
 */
#include "samples/scramble.h"

#include "engine/platform_error.h"

namespace tailsweep {

namespace {

// Picks the arithmetic of Walk, so both directions share the same checks and key cycling.
enum class Direction { kScramble, kUnscramble };

std::string Walk(const std::string& text, const std::string& key, Host& host, Direction direction) {
  // Both checks run before any byte is touched, so a failure leaves no partial result.
  if (text.size() > kLongestScrambledText)
    throw PlatformError(error_number::kOverflow,
                        "Overflow: the sample record has " + std::to_string(text.size()) +
                            " characters, more than the 32767 it can hold.");
  // An empty key is refused only when there is text, since the key index would otherwise be taken
  // modulo zero.
  if (!text.empty() && key.empty())
    throw PlatformError(error_number::kInvalidProcedureCall,
                        "The sample record cannot be scrambled with an empty key.");
  std::string result;
  result.reserve(text.size());
  std::size_t k = 0;
  for (unsigned char byte : text) {
    // Lets the host process pending events once per byte, so long texts keep the window
    // responsive.
    host.DoEvents();
    int c = byte;
    int kc = static_cast<unsigned char>(key[k]);
    // The key repeats: with a key of 8 bytes, text byte 9 uses key byte 1 again.
    k = (k + 1) % key.size();
    int v;
    if (direction == Direction::kScramble) {
      v = c + kc;
      // Wraps by 255, not 256: c=200 and kc=100 give 300, which becomes 45.
      if (v > 255) v -= 255;
    } else {
      v = c - kc;
      // Undoes the wrap: 45 minus 100 is -55, plus 255 gives back 200.
      if (v < 1) v += 255;
    }
    result.push_back(static_cast<char>(v));
  }
  return result;
}

// Length of the UTF-8 sequence led by `lead`, or 0 when it leads none.
std::size_t SequenceLength(unsigned char lead) {
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 0;
}

}  // namespace

std::string ScrambleText(const std::string& text, const std::string& key, Host& host) {
  return Walk(text, key, host, Direction::kScramble);
}

std::string UnscrambleText(const std::string& text, const std::string& key, Host& host) {
  return Walk(text, key, host, Direction::kUnscramble);
}

// Bytes below 0x80 stay as they are; every other byte becomes a two-byte UTF-8 sequence for the
// character of the same code, so the result is at most twice as long.
std::string StoredTextOfBytes(const std::string& bytes) {
  std::string text;
  text.reserve(bytes.size() * 2);
  for (unsigned char byte : bytes) {
    if (byte < 0x80) {
      text.push_back(static_cast<char>(byte));
    } else {
      // The top two bits go in the lead byte: 0xE9 gives 0xC3 here and 0xA9 on the next line.
      text.push_back(static_cast<char>(0xC0 | (byte >> 6)));
      text.push_back(static_cast<char>(0x80 | (byte & 0x3F)));
    }
  }
  return text;
}

std::string BytesOfStoredText(const std::string& text) {
  std::string bytes;
  bytes.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    unsigned char lead = text[i];
    std::size_t length = SequenceLength(lead);
    // A lead byte whose sequence runs past the end, or whose continuation bytes lack the 10xxxxxx
    // form, is kept as a single byte.
    bool whole = length > 0 && i + length <= text.size();
    for (std::size_t j = 1; whole && j < length; ++j)
      whole = (static_cast<unsigned char>(text[i + j]) & 0xC0) == 0x80;
    if (!whole) {  // ASCII, or a stray byte: itself
      bytes.push_back(static_cast<char>(lead));
      ++i;
      continue;
    }
    // Only two-byte sequences can name a code up to 0xFF; for example 0xC3 0xA9 gives (3<<6)|0x29
    // = 0xE9. Three- and four-byte ones are set past 0xFF and become '?'.
    int code = length == 2 ? ((lead & 0x1F) << 6) | (text[i + 1] & 0x3F) : 0x100;
    bytes.push_back(code <= 0xFF ? static_cast<char>(code) : '?');
    i += length;
  }
  return bytes;
}

}  // namespace tailsweep
