#include "commands/pointer_rules.h"

namespace tailsweep {

namespace {
void SetUnlessBusy(WindowPointer& host, int shape) {
  if (host.MousePointer() != pointer::kHourglass) host.SetMousePointer(shape);
}
}  // namespace

void PointerOverPushButton(WindowPointer& host) { SetUnlessBusy(host, pointer::kCustom); }

void PointerOverPlainArea(WindowPointer& host) { SetUnlessBusy(host, pointer::kDefault); }

}  // namespace tailsweep
