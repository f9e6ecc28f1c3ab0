// Rules on names as the system's character set sees them: a name is UTF-8
// text and a character is a Unicode code point.
#pragma once

#include <string>
#include <string_view>

namespace tailsweep {

// The code a name's characters stand for, one per character; a byte that does
// not belong to a valid UTF-8 sequence cannot be represented and gives 63 ("?").
std::u32string CodesOfName(std::string_view name);

// True when every byte belongs to a valid UTF-8 sequence.
bool IsRepresentable(std::string_view text);

// True when the name holds a character that a folder name must not have: a code
// below 32, from 127 to 159, or 63 ("?", which includes every character that
// cannot be represented). False for the empty name.
bool HasUnsupportedNameChars(std::string_view name);

}  // namespace tailsweep
