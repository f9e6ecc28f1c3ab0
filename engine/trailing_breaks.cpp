#include "engine/trailing_breaks.h"

namespace tailsweep {

std::size_t CountTrailingBreakBytes(std::string_view bytes) {
  std::size_t p = bytes.size();
  while (p > 0 && IsLineBreak(bytes[p - 1])) --p;
  return bytes.size() - p;
}

}  // namespace tailsweep
