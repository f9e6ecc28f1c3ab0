// The main window's pointer while the mouse moves over it: the hand over the
// push buttons, the default pointer over the background, the frames and the
// list. A long command shows the hourglass (11) and keeps it: while it is
// busy, these rules change nothing.
#pragma once

#include "commands/busy_state.h"
#include "commands/host.h"

namespace tailsweep {

// Mouse moved over any push button: custom shape 99 (the hand when the hand
// cursor was loaded, else the arrow).
void PointerOverPushButton(WindowPointer& pointer, const BusyState& busy);

// Mouse moved over the window background, Frame1, Frame4 or the list:
// default shape 0.
void PointerOverPlainArea(WindowPointer& pointer, const BusyState& busy);

}  // namespace tailsweep
