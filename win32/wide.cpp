/*
 * Converts between UTF-8 and wide text for the platform calls, and falls back to one character per
 * byte when the UTF-8 conversion fails. It also turns a prompt's line breaks into CR LF.
 */
#include "win32/wide.h"

#include "engine/windows/wide_text.h"

namespace tailsweep {

std::wstring Wide(const std::string& text) {
  if (auto wide = WideFromUtf8(text)) return *wide;
  std::wstring latin1;
  for (unsigned char c : text) latin1.push_back(static_cast<wchar_t>(c));
  return latin1;
}

std::string Utf8(const std::wstring& text) { return Utf8FromWide(text); }

std::wstring PromptText(const std::string& prompt) {
  std::wstring wide = Wide(prompt);
  std::wstring text;
  for (size_t i = 0; i < wide.size(); ++i) {
    wchar_t c = wide[i];
    if (c == L'\r') {
      text += L"\r\n";
      // A CR followed by LF counts as one break, so "a\r\nb", "a\rb" and "a\nb" all give "a\r\nb".
      if (i + 1 < wide.size() && wide[i + 1] == L'\n') ++i;
    } else if (c == L'\n') {
      text += L"\r\n";
    } else {
      text.push_back(c);
    }
  }
  return text;
}

}  // namespace tailsweep
