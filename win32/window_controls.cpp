/*
 * Finds a control's description in kControls and turns its place inside nested frames into a place
 * in the client area.
 */
#include "win32/window_controls.h"

namespace tailsweep {

const ControlSpec* ControlSpecOf(int id) {
  for (const ControlSpec& spec : kControls)
    if (spec.id == id) return &spec;
  return nullptr;
}

TwipsRect PlaceInWindow(const ControlSpec& spec) {
  TwipsRect place{spec.left, spec.top, spec.width, spec.height};
  // The walk ends at container 0, which no spec has as its id. For Text3 this gives 240+480+120 =
  // 840 across and 300+600+3720 = 4620 down.
  for (const ControlSpec* outer = ControlSpecOf(spec.container); outer;
       outer = ControlSpecOf(outer->container)) {
    place.left += outer->left;
    place.top += outer->top;
  }
  return place;
}

}  // namespace tailsweep
