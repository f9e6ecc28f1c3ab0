#include "engine/text_rule.h"

#include <string>

namespace tailsweep {

bool IsText(const MeasuredFile& file) {
  const TrailingRun& run = file.trailing_run();
  if (run.units.mark_size > 0) return true;
  if (run.nul_in_last_block) return false;
  // A file no longer than the first block read was read whole.
  if (file.size() <= kFirstTailBlockSize) return true;
  return file.ReadHead(kTextHeadSize).find('\0') == std::string::npos;
}

}  // namespace tailsweep
