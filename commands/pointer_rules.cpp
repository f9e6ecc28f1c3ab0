/*
 * Both mouse-move rules go through SetUnlessBusy, which sets the requested shape only while the
 * busy state is clear, so a running command's hourglass stays.
 */
#include "commands/pointer_rules.h"

namespace tailsweep {

namespace {
void SetUnlessBusy(WindowPointer& pointer, const BusyState& busy, int shape) {
  if (!busy.IsBusy()) pointer.SetMousePointer(shape);
}
}  // namespace

void PointerOverPushButton(WindowPointer& pointer, const BusyState& busy) {
  SetUnlessBusy(pointer, busy, pointer::kCustom);
}

void PointerOverPlainArea(WindowPointer& pointer, const BusyState& busy) {
  SetUnlessBusy(pointer, busy, pointer::kDefault);
}

}  // namespace tailsweep
