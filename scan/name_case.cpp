#include "scan/name_case.h"

namespace tailsweep {

char32_t UpperCaseOf(char32_t c) {
  if (c >= U'a' && c <= U'z') return c - 32;
  if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return c - 32;
  return c;
}

std::string UpperCased(std::string_view name) {
  std::string text(name);
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c >= 'a' && c <= 'z') text[i] = static_cast<char>(c - 32);
    // Latin-1 small letters are UTF-8 C3 A0 to C3 BE ("à" C3 A0, "À" C3 80).
    if (c == 0xC3 && i + 1 < text.size()) {
      const auto next = static_cast<unsigned char>(text[i + 1]);
      if (next >= 0xA0 && next <= 0xBE && next != 0xB7) text[++i] = static_cast<char>(next - 0x20);
    }
  }
  return text;
}

}  // namespace tailsweep
