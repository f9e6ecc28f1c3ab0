// The classic screen rows for scrolling while dragging an entry: fixed
// pixels from the top of the screen, whatever the window's place.
#pragma once

namespace tailsweep {

// An exchange scrolls the list one entry further above kScrollUpBelow, and
// from kScrollDownFrom on.
inline constexpr int kScrollUpBelow = 305;
inline constexpr int kScrollDownFrom = 365;

}  // namespace tailsweep
