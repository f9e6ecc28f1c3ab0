// Measuring the trailing break run of an open file by reading its tail
// backwards, without holding the file: the last 4096 bytes first, then whole
// blocks while the tail is all line breaks.
#pragma once

#include <cstdint>

#include "engine/port/file_system.h"
#include "engine/trailing_breaks.h"

namespace tailsweep {

// The size of the blocks a file's tail is read in, going back from its end
// while the tail is all line breaks.
inline constexpr std::size_t TextBlockSize = 65536;

// The first read from the end: most runs end well inside it.
inline constexpr std::size_t kFirstTailBlockSize = 4096;

struct TrailingRun {
  TextUnits units;                 // bytes, or the code units of a byte-order mark
  std::uint64_t bytes = 0;         // the run's length in bytes
  bool nul_in_last_block = false;  // the last block read holds a NUL byte
};

// Measures the run of line breaks that ends the first `size` bytes of `file`,
// in the units its first bytes name (TextUnitsOf). A file whose text after
// the mark is not a whole number of units has no run: its last unit is
// incomplete.
// Every block read holds whole units, whatever the file's size. Throws
// FileError (read stage) when the file cannot be read or became shorter.
TrailingRun MeasureTrailingRun(File& file, std::uint64_t size);

// Where the last block that MeasureTrailingRun reads begins, for a file of
// bytes (no byte-order mark) of `size` bytes whose run is `run_bytes` long:
// what a reader that goes forward needs to tell what that block holds.
std::uint64_t LastTailBlockStart(std::uint64_t size, std::uint64_t run_bytes);

}  // namespace tailsweep
