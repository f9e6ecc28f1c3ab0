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

// What a file's text is counted in: bytes, or the code units of the UTF-16 or
// UTF-32 encoding that its byte-order mark names.
struct TextUnits {
  std::size_t mark_size = 0;  // bytes of the byte-order mark; 0 for bytes
  std::size_t unit_size = 1;  // 1, 2 or 4
  bool big_endian = false;
};

// The longest byte-order mark TextUnitsOf knows.
inline constexpr std::size_t kLongestByteOrderMark = 4;

// The units of a file that begins with `head` (its first bytes, at least 4
// when the file has them): UTF-32LE (FF FE 00 00, checked before UTF-16LE),
// UTF-32BE (00 00 FE FF), UTF-16LE (FF FE), UTF-16BE (FE FF); any other file,
// the UTF-8 mark included, is bytes.
TextUnits TextUnitsOf(std::string_view head);

// The length in bytes of the run of whole CR and LF code units that ends
// `text`: in UTF-16LE 0D 00 and 0A 00, in UTF-16BE 00 0D and 00 0A, in UTF-32
// the same padded to four bytes. A unit that holds 0D or 0A beside any other
// non-zero byte (U+0D0A) is no line break.
// REQUIRES: text.size() is a whole number of units.size units.
std::size_t CountTrailingBreakUnits(std::string_view text, const TextUnits& units);

}  // namespace tailsweep
