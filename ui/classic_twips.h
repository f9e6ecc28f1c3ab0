// The classic unit of length, the twip (1/1440 inch): the window's
// places and sizes and the list's column width are given in twips, as it
// gave them, and shown at 96 dpi, 15 twips to the pixel, rounded to nearest.
#pragma once

namespace tailsweep {

constexpr int Px(int twips) { return (twips + 7) / 15; }

}  // namespace tailsweep
