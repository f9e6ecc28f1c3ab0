// Which files are taken for text. Binary files (images, archives, compiled
// files) end in a byte 0x0A or 0x0D as often as not, and cutting it breaks
// them, so both the window and the command line leave them as they are.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

#include "engine/file_trimming.h"

namespace tailsweep {

// How many bytes from a file's start are searched for a NUL byte.
inline constexpr std::size_t kTextHeadSize = 8000;

// Whether the measured `file` is text: it begins with a UTF-16 or UTF-32
// byte-order mark, or no NUL byte stands in its first 8000 bytes nor in the
// last block its measurement read (where the kept bytes end).
bool IsText(const MeasuredFile& file);

// What a stream read forward to its end tells the text rule: enough to take
// the decision IsText takes for a file of the same bytes.
struct StreamFacts {
  TextUnits units;
  std::uint64_t size = 0;                  // every byte read
  std::uint64_t run_bytes = 0;             // the trailing run, as MeasureTrailingRun counts it
  std::optional<std::uint64_t> first_nul;  // where the first NUL byte stands, if any
  std::optional<std::uint64_t> last_nul;   // where the last NUL byte stands, if any
};

// Whether a stream with `facts` is text, as IsText decides for a file.
bool IsText(const StreamFacts& facts);

}  // namespace tailsweep
