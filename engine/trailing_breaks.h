// The one rule of text processing: a text loses every CR and LF at its end,
// and nothing else.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace tailsweep {

// True for the two line-break characters, CR (13) and LF (10), and nothing else.
constexpr bool IsLineBreak(char c) { return c == '\r' || c == '\n'; }

// The length of the run of CR and LF bytes, in any order, that ends `bytes`
// (a block read from the end of a file); 0 when it does not end with one.
// Looks at that run plus one byte, never further. Cannot fail.
std::size_t CountTrailingBreakBytes(std::string_view bytes);

}  // namespace tailsweep
