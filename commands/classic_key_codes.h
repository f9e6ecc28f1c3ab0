// The classic key codes, which the window's key handlers still pass on.
#pragma once

namespace tailsweep {

inline constexpr int kDeleteKeyCode = 46;

}  // namespace tailsweep
