// Which files are taken for text. Binary files (images, archives, compiled
// files) end in a byte 0x0A or 0x0D as often as not, and cutting it breaks
// them, so both the window and the command line leave them as they are.
#pragma once

#include <cstddef>

#include "engine/file_trimming.h"

namespace tailsweep {

// How many bytes from a file's start are searched for a NUL byte.
inline constexpr std::size_t kTextHeadSize = 8000;

// Whether the measured `file` is text: it begins with a UTF-16 or UTF-32
// byte-order mark, or no NUL byte stands in its first 8000 bytes nor in the
// last block its measurement read (where the kept bytes end).
bool IsText(const MeasuredFile& file);

}  // namespace tailsweep
