// The one rule of text processing: a text loses every CR and LF at its end,
// and nothing else.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace tailsweep {

// True for the two line-break characters, CR (13) and LF (10), and nothing else.
constexpr bool IsLineBreak(char c) { return c == '\r' || c == '\n'; }

// The length of the run of CR and LF characters, in any order, that ends
// `text`; 0 when the text does not end with one. Looks at that run plus one
// character, never further. Cannot fail.
std::int32_t CountTrailingBreaks(std::string_view text);

// Same rule over a buffer of any size (a block read from the end of a file).
std::size_t CountTrailingBreakBytes(std::string_view bytes);

// The text without its trailing break run: its first (length - count) characters.
std::string CutTrailingBreaks(std::string_view text);

}  // namespace tailsweep
