/*
 * Turns a byte range of a file into runs of a repeated unit, and turns runs back into bytes.
 * BreakRunsOf reads through a private BlockReader that holds one window of at most 64 KiB. It
 * extends the last run while that run's unit comes again, and otherwise starts a new run.
 * SizeOfRuns and BytesOfRuns work on the runs alone, so a record can be sized and replayed in
 * pieces without the file.
 */
#include "journal/break_runs.h"

#include <algorithm>

namespace tailsweep::journal {

namespace {

// The bytes [from, to) of a file, one block held at a time.
class BlockReader {
 public:
  BlockReader(File& file, std::uint64_t from, std::uint64_t to)
      : file_(file), from_(from), to_(to) {}

  std::uint64_t end() const { return to_; }

  char At(std::uint64_t at) {
    if (at < start_ || at >= start_ + block_.size()) Load(at);
    return block_[static_cast<std::size_t>(at - start_)];
  }

  // Whether the `length` bytes at `a` equal those at `b`, all before the end.
  bool Same(std::uint64_t a, std::uint64_t b, std::uint64_t length) {
    if (b + length > to_) return false;
    for (std::uint64_t i = 0; i < length; ++i)
      if (At(a + i) != At(b + i)) return false;
    return true;
  }

 private:
  // Starting up to 16 bytes before `at` keeps both positions of a Same comparison in one window.
  // Those positions are at most 8 apart, so a reload for the later one still covers the earlier
  // one, and the two reads do not force alternate loads.
  void Load(std::uint64_t at) {
    constexpr std::size_t kBlock = 1 << 16;
    // A little before `at` stays in the block, for the unit being compared.
    start_ = std::max(from_, at >= 16 ? at - 16 : 0);
    block_.assign(static_cast<std::size_t>(std::min<std::uint64_t>(kBlock, to_ - start_)), '\0');
    if (file_.ReadAt(start_, block_.data(), block_.size()) != block_.size())
      throw FileError(ErrorKind::kOther, "Cannot read \"" + file_.path() + "\": it became shorter.",
                      FileStage::kRead);
  }

  File& file_;
  std::uint64_t from_, to_;
  std::uint64_t start_ = 0;
  std::string block_;
};

}  // namespace

std::vector<BreakRun> BreakRunsOf(File& file, std::uint64_t from, std::uint64_t to) {
  std::vector<BreakRun> runs;
  BlockReader bytes(file, from, to);
  std::uint64_t at = from;
  // Example, "\r\n\r\n\n": the first 2 bytes equal the next 2, so a "\r\n" run starts and grows to
  // count 2 by offset 4. There the unit no longer fits and no candidate has room to repeat, so
  // "\n" gets a run of its own.
  while (at < to) {
    // The current run goes on while its unit comes again.
    if (!runs.empty()) {
      const std::string& unit = runs.back().unit;
      std::uint64_t length = unit.size();
      if (at + length <= to) {
        bool same = true;
        for (std::uint64_t i = 0; i < length && same; ++i) same = bytes.At(at + i) == unit[i];
        if (same) {
          ++runs.back().count;
          at += length;
          continue;
        }
      }
    }
    std::uint64_t length = 1;
    for (std::uint64_t candidate : {1, 2, 4, 8}) {
      if (bytes.Same(at, at + candidate, candidate)) {
        length = candidate;
        break;
      }
    }
    BreakRun run;
    for (std::uint64_t i = 0; i < length; ++i) run.unit.push_back(bytes.At(at + i));
    run.count = 1;
    runs.push_back(std::move(run));
    at += length;
  }
  return runs;
}

std::uint64_t SizeOfRuns(const std::vector<BreakRun>& runs) {
  std::uint64_t size = 0;
  for (const BreakRun& run : runs) size += run.unit.size() * run.count;
  return size;
}

std::string BytesOfRuns(const std::vector<BreakRun>& runs, std::uint64_t offset,
                        std::size_t limit) {
  std::string bytes;
  std::uint64_t start = 0;  // where the run in hand begins
  for (const BreakRun& run : runs) {
    // A run with an empty unit stops the output here, which also keeps the modulo below from
    // dividing by zero.
    if (bytes.size() >= limit || run.unit.empty()) break;
    std::uint64_t size = run.unit.size() * run.count;
    if (offset >= start + size) {
      start += size;
      continue;
    }
    // The index within the run wraps by the unit size. For example, a "\r\n" run of count 2, read
    // from offset 3, yields only unit[1], which is "\n".
    for (std::uint64_t at = std::max(offset, start) - start; at < size && bytes.size() < limit;
         ++at)
      bytes.push_back(run.unit[static_cast<std::size_t>(at % run.unit.size())]);
    start += size;
  }
  return bytes;
}

}  // namespace tailsweep::journal
