// UTF-8, the program's text, to and from UTF-16, the text of the Windows wide
// calls. Used only at the edge of the Windows file-system layer.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tailsweep {

// The UTF-16 form of `text`; none when it is not valid UTF-8, which no
// Windows name can hold.
std::optional<std::wstring> WideFromUtf8(std::string_view text);

// The UTF-8 form of `text`; a lone surrogate (a name Windows allows but
// Unicode does not) becomes U+FFFD.
std::string Utf8FromWide(std::wstring_view text);

}  // namespace tailsweep
