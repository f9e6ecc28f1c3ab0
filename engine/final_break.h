// What becomes of the line breaks at a file's end: every CR and LF after the
// last other character removed (the default), exactly one kept, or exactly
// one kept and one added to a text that ends without one. A file's result is
// always a prefix of it plus at most one break: its target ending.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "engine/file_tail.h"
#include "engine/port/file_system.h"

namespace tailsweep {

enum class FinalBreakPolicy {
  kRemoveAll,  // every break of the trailing run goes
  kKeepOne,    // the run's first break stays (CR LF, LF or CR as it stands)
  kEnsureOne,  // as kKeepOne, and a text without a final break gets one
};

enum class LineBreak { kLf, kCrLf, kCr };

// The policy for one file, and the break that kEnsureOne adds: unset, the
// kind of the file's last line break (LF where it has none).
struct FinalBreak {
  FinalBreakPolicy policy = FinalBreakPolicy::kRemoveAll;
  std::optional<LineBreak> added;

  bool operator==(const FinalBreak&) const = default;
};

// What a file becomes: its first `keep` bytes, then `append`.
struct TargetEnding {
  std::uint64_t keep = 0;
  std::string append;

  // Whether a file of `size` bytes changes.
  bool Changes(std::uint64_t size) const { return keep != size || !append.empty(); }
  std::uint64_t RemovedFrom(std::uint64_t size) const { return size - keep; }
};

// The bytes of `kind` in the file's text units.
std::string LineBreakIn(LineBreak kind, const TextUnits& units);

// The target ending of the first `size` bytes of `file`, whose trailing run
// `run` was measured (MeasureTrailingRun). Removing every break reads nothing;
// the others read the run's first units, and adding a break reads back to
// the file's last line break. A text that is empty, or not a whole number of
// units, stays as it is under kKeepOne and kEnsureOne. Throws FileError
// (read stage) when the file cannot be read.
TargetEnding TargetEndingOf(File& file, std::uint64_t size, const TrailingRun& run,
                            const FinalBreak& policy);

}  // namespace tailsweep
