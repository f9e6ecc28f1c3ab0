#include "engine/final_break.h"

#include <algorithm>
#include <string_view>

namespace tailsweep {

namespace {

std::string ReadExactly(File& file, std::uint64_t offset, std::size_t size) {
  std::string bytes(size, '\0');
  if (file.ReadAt(offset, bytes.data(), size) != size)
    throw FileError(
        ErrorKind::kOther,
        "Cannot read \"" + file.path() + "\": the file became shorter while it was read.",
        FileStage::kRead);
  return bytes;
}

// The break character that the unit at `at` of `text` holds, or 0: its low
// byte CR or LF and every other byte zero.
char BreakOfUnit(std::string_view text, std::size_t at, const TextUnits& units) {
  const std::size_t low = units.big_endian ? units.unit_size - 1 : 0;
  for (std::size_t i = 0; i < units.unit_size; ++i) {
    const char c = text[at + i];
    if (i == low ? !IsLineBreak(c) : c != '\0') return 0;
  }
  return text[at + low];
}

// The kind of the last line break in the text between `start` and `end`,
// read backwards in blocks of whole units; nothing when it has none.
std::optional<LineBreak> LastLineBreak(File& file, std::uint64_t start, std::uint64_t end,
                                       const TextUnits& units) {
  const std::size_t unit = units.unit_size;
  static_assert(TextBlockSize % 4 == 0);
  while (end > start) {
    const std::uint64_t n = std::min<std::uint64_t>(end - start, TextBlockSize);
    const std::string block = ReadExactly(file, end - n, static_cast<std::size_t>(n));
    for (std::size_t at = block.size(); at >= unit;) {
      at -= unit;
      const char c = BreakOfUnit(block, at, units);
      if (c == 0) continue;
      if (c == '\r') return LineBreak::kCr;
      // An LF after a CR is one CR LF; the CR may stand in the block before.
      const std::uint64_t lf_at = end - n + at;
      if (lf_at < start + unit) return LineBreak::kLf;
      const std::string before =
          at >= unit ? block.substr(at - unit, unit) : ReadExactly(file, lf_at - unit, unit);
      return BreakOfUnit(before, 0, units) == '\r' ? LineBreak::kCrLf : LineBreak::kLf;
    }
    end -= n;
  }
  return std::nullopt;
}

}  // namespace

std::string LineBreakIn(LineBreak kind, const TextUnits& units) {
  auto unit = [&units](char c) {
    std::string bytes(units.unit_size, '\0');
    bytes[units.big_endian ? bytes.size() - 1 : 0] = c;
    return bytes;
  };
  switch (kind) {
    case LineBreak::kCr:
      return unit('\r');
    case LineBreak::kCrLf:
      return unit('\r') + unit('\n');
    case LineBreak::kLf:
      break;
  }
  return unit('\n');
}

TargetEnding TargetEndingOf(File& file, std::uint64_t size, const TrailingRun& run,
                            const FinalBreak& policy) {
  if (policy.policy == FinalBreakPolicy::kRemoveAll) return {size - run.bytes, {}};
  const std::uint64_t start = run.units.mark_size;
  const std::size_t unit = run.units.unit_size;
  if (size <= start || (size - start) % unit != 0) return {size, {}};
  if (run.bytes > 0) {
    // The run's first break stays: CR LF when a CR is followed by an LF in
    // the run, else the one unit.
    const std::uint64_t run_start = size - run.bytes;
    const std::size_t first =
        static_cast<std::size_t>(std::min<std::uint64_t>(run.bytes, 2 * unit));
    const std::string head = ReadExactly(file, run_start, first);
    const bool cr_lf = first == 2 * unit && BreakOfUnit(head, 0, run.units) == '\r' &&
                       BreakOfUnit(head, unit, run.units) == '\n';
    return {run_start + (cr_lf ? 2 * unit : unit), {}};
  }
  if (policy.policy == FinalBreakPolicy::kKeepOne) return {size, {}};
  const LineBreak kind = policy.added
                             ? *policy.added
                             : LastLineBreak(file, start, size, run.units).value_or(LineBreak::kLf);
  return {size, LineBreakIn(kind, run.units)};
}

}  // namespace tailsweep
