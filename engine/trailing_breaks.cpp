/*
 * Measures the run of CR and LF that ends a block, so callers know how many bytes to cut from a
 * file's end. It counts single bytes, or whole UTF-16 or UTF-32 code units when a leading
 * byte-order mark names them, and a unit counts as a break only when every byte other than its
 * break byte is zero.
 */
#include "engine/trailing_breaks.h"

namespace tailsweep {

namespace {

// Whether `unit` is CR or LF in its encoding: the low byte a break, every
// other byte zero.
bool IsLineBreakUnit(std::string_view unit, bool big_endian) {
  // The break byte is the last byte of a big-endian unit and the first of a little-endian one; in
  // UTF-16BE 00 0A, low is 1.
  const std::size_t low = big_endian ? unit.size() - 1 : 0;
  for (std::size_t i = 0; i < unit.size(); ++i) {
    if (i == low ? !IsLineBreak(unit[i]) : unit[i] != '\0') return false;
  }
  return true;
}

}  // namespace

std::size_t CountTrailingBreakBytes(std::string_view bytes) {
  std::size_t p = bytes.size();
  while (p > 0 && IsLineBreak(bytes[p - 1])) --p;
  return bytes.size() - p;
}

TextUnits TextUnitsOf(std::string_view head) {
  using namespace std::string_view_literals;
  // The UTF-32LE mark begins with the UTF-16LE mark FF FE, so it must be tested first, or a
  // UTF-32LE file would be read as UTF-16.
  if (head.starts_with("\xFF\xFE\0\0"sv)) return {4, 4, false};
  if (head.starts_with("\0\0\xFE\xFF"sv)) return {4, 4, true};
  if (head.starts_with("\xFF\xFE"sv)) return {2, 2, false};
  if (head.starts_with("\xFE\xFF"sv)) return {2, 2, true};
  return {};
}

std::size_t CountTrailingBreakUnits(std::string_view text, const TextUnits& units) {
  if (units.unit_size == 1) return CountTrailingBreakBytes(text);
  std::size_t p = text.size();
  // Steps back one whole unit at a time while that unit is a break; the p >= unit_size test stops
  // the loop at the text's start, so a text made only of breaks gives its full length.
  while (p >= units.unit_size &&
         IsLineBreakUnit(text.substr(p - units.unit_size, units.unit_size), units.big_endian))
    p -= units.unit_size;
  return text.size() - p;
}

}  // namespace tailsweep
