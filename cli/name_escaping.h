// Names printed one per line: a name may hold any byte but "/" and NUL, a
// line feed too, so the line form escapes what would break a line or a
// terminal, reversibly (bash's printf '%b' undoes it):
//   "\\" for a backslash, "\n" line feed, "\t" tab, "\r" carriage return,
//   "\xHH" (two lower-case hex digits) for every other control character
//   (0-31, 127, and U+0080-U+009F) and for every byte that is not part of
//   valid UTF-8.
// Everything else, UTF-8 letters included, is printed as it is.
// On Windows, where "\" is the separator, a backslash is printed as it is.
#pragma once

#include <string>
#include <string_view>

namespace tailsweep::cli {

std::string EscapeName(std::string_view name);

// The length of the valid UTF-8 sequence of two bytes or more that starts
// `text`, or 0. Overlong forms, surrogates and code points past U+10FFFF are
// not valid.
std::size_t Utf8SequenceLength(std::string_view text);

// Whether `text` is valid UTF-8 throughout (no overlong forms, surrogates or
// code points past U+10FFFF).
bool IsValidUtf8(std::string_view text);

}  // namespace tailsweep::cli
