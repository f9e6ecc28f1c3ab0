// The program's texts (UTF-8) and the wide texts of the Windows calls.
#pragma once

#include <string>

namespace tailsweep {

// `text` as UTF-16; text that is not valid UTF-8 has each stray byte read as
// the Latin-1 character of the same value, so nothing is lost from view.
std::wstring Wide(const std::string& text);

// `text` as UTF-8.
std::string Utf8(const std::wstring& text);

// A prompt whose LF and lone CR breaks all become CR LF, as the controls
// and message boxes of the platform break lines.
std::wstring PromptText(const std::string& prompt);

}  // namespace tailsweep
