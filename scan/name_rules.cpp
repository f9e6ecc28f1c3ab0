/*
 * Decodes UTF-8 one character at a time, turning each byte that begins no valid sequence into "?".
 * On that decoding it builds a name's list of codes, a check that every byte decodes, and a check
 * for characters a folder name may not hold.
 */
#include "scan/name_rules.h"

namespace tailsweep {

namespace {

constexpr char32_t kUnrepresentable = U'?';

// Decodes the character at `pos` and moves past it; an invalid sequence
// (stray continuation, truncation, overlong form, surrogate, beyond U+10FFFF)
// yields kUnrepresentable and consumes one byte.
char32_t NextCode(std::string_view text, size_t& pos) {
  unsigned char lead = static_cast<unsigned char>(text[pos]);
  if (lead < 0x80) {
    ++pos;
    return lead;
  }
  size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 0;
  if (length == 0 || lead > 0xF4 || pos + length > text.size()) {
    ++pos;
    return kUnrepresentable;
  }
  // Keeps the payload bits of the lead byte, with mask 1F for two bytes, 0F for three and 07 for
  // four. For example, C3 A9 gives 3, then (3 << 6) | 29 = E9, "é".
  char32_t code = lead & (0x7F >> length);
  for (size_t i = 1; i < length; ++i) {
    unsigned char next = static_cast<unsigned char>(text[pos + i]);
    if ((next & 0xC0) != 0x80) {
      ++pos;
      return kUnrepresentable;
    }
    code = (code << 6) | (next & 0x3F);
  }
  static constexpr char32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
  // Rejects overlong forms and the surrogates D800 to DFFF. For example, C0 AF decodes to 2F,
  // below the two-byte minimum of 80.
  if (code < kSmallest[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
    ++pos;
    return kUnrepresentable;
  }
  pos += length;
  return code;
}

}  // namespace

std::u32string CodesOfName(std::string_view name) {
  std::u32string codes;
  codes.reserve(name.size());
  for (size_t pos = 0; pos < name.size();) codes.push_back(NextCode(name, pos));
  return codes;
}

bool IsRepresentable(std::string_view text) {
  for (size_t pos = 0; pos < text.size();) {
    size_t start = pos;
    // A real "?" decodes to the same code as an invalid byte, so the byte at the start tells them
    // apart.
    if (NextCode(text, pos) == kUnrepresentable && text[start] != '?') return false;
  }
  return true;
}

bool HasUnsupportedNameChars(std::string_view name) {
  for (size_t pos = 0; pos < name.size();) {
    char32_t code = NextCode(name, pos);
    if (code < 32 || (code >= 127 && code <= 159) || code == U'?') return true;
  }
  return false;
}

}  // namespace tailsweep
