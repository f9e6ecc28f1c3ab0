#include "commands/pointer_rules.h"

namespace tailsweep {

namespace {
void SetUnlessBusy(Host& host, int shape) {
  if (host.MousePointer() != pointer::kHourglass) host.SetMousePointer(shape);
}
}  // namespace

void PointerOverPushButton(Host& host) { SetUnlessBusy(host, pointer::kCustom); }

void PointerOverPlainArea(Host& host) { SetUnlessBusy(host, pointer::kDefault); }

}  // namespace tailsweep
