#include "engine/text_rule.h"

#include <string>

#include "engine/file_tail.h"

namespace tailsweep {

bool IsText(const MeasuredFile& file) {
  const TrailingRun& run = file.trailing_run();
  if (run.units.mark_size > 0) return true;
  if (run.nul_in_last_block) return false;
  // A file no longer than the first block read was read whole.
  if (file.size() <= kFirstTailBlockSize) return true;
  return file.ReadHead(kTextHeadSize).find('\0') == std::string::npos;
}

bool IsText(const StreamFacts& facts) {
  if (facts.units.mark_size > 0) return true;
  // The run holds no NUL, so the last one stands before it, in the last
  // block read or before that block.
  if (facts.last_nul && *facts.last_nul >= LastTailBlockStart(facts.size, facts.run_bytes))
    return false;
  if (facts.size <= kFirstTailBlockSize) return true;
  return !facts.first_nul || *facts.first_nul >= kTextHeadSize;
}

}  // namespace tailsweep
