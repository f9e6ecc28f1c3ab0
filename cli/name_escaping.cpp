/*
 * Escapes names for one-line output by walking their bytes. ASCII goes through a switch that gives
 * named escapes, or hex for the other control characters. Any other byte starts a UTF-8 check: a
 * valid sequence is copied whole, and bytes that do not form one are written in hex.
 */
#include "cli/name_escaping.h"

#include <algorithm>

#include "engine/port/path_rules.h"

namespace tailsweep::cli {

namespace {

void AppendHex(std::string& out, unsigned char byte) {
  static const char kDigits[] = "0123456789abcdef";
  out += "\\x";
  out += kDigits[byte >> 4];
  out += kDigits[byte & 0xF];
}

}  // namespace

// `text` must not be empty. ASCII, stray continuation bytes and the overlong leads C0 and C1 all
// fall below 0xC2 and give 0.
std::size_t Utf8SequenceLength(std::string_view text) {
  auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  unsigned char lead = byte(0);
  std::size_t length = lead < 0xC2 ? 0 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : lead < 0xF5 ? 4 : 0;
  // The length is checked before any continuation byte is read, so a cut sequence such as E2 82
  // gives 0.
  if (length == 0 || text.size() < length) return 0;
  for (std::size_t i = 1; i < length; ++i)
    if ((byte(i) & 0xC0) != 0x80) return 0;
  unsigned char second = byte(1);
  if (lead == 0xE0 && second < 0xA0) return 0;   // overlong
  if (lead == 0xED && second >= 0xA0) return 0;  // surrogate
  if (lead == 0xF0 && second < 0x90) return 0;   // overlong
  if (lead == 0xF4 && second >= 0x90) return 0;  // past U+10FFFF
  return length;
}

bool IsValidUtf8(std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    if (static_cast<unsigned char>(text[i]) < 0x80) {
      ++i;
      continue;
    }
    const std::size_t length = Utf8SequenceLength(text.substr(i));
    if (length == 0) return false;
    i += length;
  }
  return true;
}

std::string EscapeName(std::string_view name) {
  std::string out;
  out.reserve(name.size());
  for (std::size_t i = 0; i < name.size();) {
    unsigned char c = static_cast<unsigned char>(name[i]);
    if (c >= 0x80) {
      std::size_t length = Utf8SequenceLength(name.substr(i));
      // U+0080 to U+009F are control characters too (C2 80 to C2 9F).
      bool control = length == 2 && c == 0xC2 && static_cast<unsigned char>(name[i + 1]) < 0xA0;
      if (length == 0 || control) {
        // An invalid sequence escapes only its first byte and moves on by one, so E2 82 is read
        // again from 82, which is escaped on its own. A C1 control escapes both of its bytes.
        for (std::size_t k = 0; k < std::max<std::size_t>(length, 1); ++k)
          AppendHex(out, static_cast<unsigned char>(name[i + k]));
        i += std::max<std::size_t>(length, 1);
      } else {
        out.append(name.substr(i, length));
        i += length;
      }
      continue;
    }
    switch (c) {
      case '\\':
        // On Windows "\" separates names and is never part of one, and names
        // hold no control characters: a path prints as it is.
        out += kNativeSeparator == '\\' ? "\\" : "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\t':
        out += "\\t";
        break;
      case '\r':
        out += "\\r";
        break;
      default:
        if (c < 0x20 || c == 0x7F)
          AppendHex(out, c);
        else
          out += static_cast<char>(c);
    }
    ++i;
  }
  return out;
}

}  // namespace tailsweep::cli
