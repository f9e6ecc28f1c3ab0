#include "engine/trailing_breaks.h"

namespace tailsweep {

std::size_t CountTrailingBreakBytes(std::string_view bytes) {
  std::size_t p = bytes.size();
  while (p > 0 && IsLineBreak(bytes[p - 1])) --p;
  return bytes.size() - p;
}

std::int32_t CountTrailingBreaks(std::string_view text) {
  return static_cast<std::int32_t>(CountTrailingBreakBytes(text));
}

std::string CutTrailingBreaks(std::string_view text) {
  return std::string(text.substr(0, text.size() - CountTrailingBreakBytes(text)));
}

}  // namespace tailsweep
