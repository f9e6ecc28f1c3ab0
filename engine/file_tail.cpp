#include "engine/file_tail.h"

#include <algorithm>
#include <string>
#include <string_view>

namespace tailsweep {

namespace {

std::string ReadBlock(File& file, std::uint64_t offset, std::uint64_t size) {
  std::string block(static_cast<std::size_t>(size), '\0');
  if (file.ReadAt(offset, block.data(), block.size()) != block.size())
    throw FileError(
        ErrorKind::kOther,
        "Cannot read \"" + file.path() + "\": the file became shorter while it was read.",
        FileStage::kRead);
  return block;
}

}  // namespace

TrailingRun MeasureTrailingRun(File& file, std::uint64_t size) {
  TrailingRun run;
  std::uint64_t n = std::min<std::uint64_t>(size, kFirstTailBlockSize);
  std::string block = ReadBlock(file, size - n, n);
  run.nul_in_last_block = block.find('\0') != std::string::npos;
  // A file no longer than the first block shows its head there.
  if (n == size) {
    run.units = TextUnitsOf(block);
  } else {
    run.units = TextUnitsOf(ReadBlock(file, 0, kLongestByteOrderMark));
  }
  const std::uint64_t start = run.units.mark_size;
  if ((size - start) % run.units.unit_size != 0) return run;

  // The text after the mark is whole units, and so is every block read back
  // from its end: the block sizes are multiples of every unit size.
  static_assert(kFirstTailBlockSize % 4 == 0 && TextBlockSize % 4 == 0);
  std::uint64_t end = size;
  for (;;) {
    std::string_view text(block);
    if (end - n < start) text.remove_prefix(static_cast<std::size_t>(start - (end - n)));
    std::size_t breaks = CountTrailingBreakUnits(text, run.units);
    run.bytes += breaks;
    end -= text.size();
    if (breaks < text.size() || end == start) return run;
    n = std::min<std::uint64_t>(end - start, TextBlockSize);
    block = ReadBlock(file, end - n, n);
    run.nul_in_last_block = block.find('\0') != std::string::npos;
  }
}

std::uint64_t LastTailBlockStart(std::uint64_t size, std::uint64_t run_bytes) {
  // The blocks of MeasureTrailingRun, without reading them.
  std::uint64_t end = size;
  std::uint64_t n = std::min<std::uint64_t>(size, kFirstTailBlockSize);
  for (;;) {
    if (run_bytes < n || end == n) return end - n;
    run_bytes -= n;
    end -= n;
    n = std::min<std::uint64_t>(end, TextBlockSize);
  }
}

}  // namespace tailsweep
