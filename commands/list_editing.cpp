#include "commands/list_editing.h"

#include "commands/error_report.h"

namespace tailsweep {

namespace {

bool Busy(const Host& host) { return host.MousePointer() == pointer::kHourglass; }

void RemoveCurrentEntry(FileList& list, Host& host) {
  if (Busy(host) || list.EntryCount() == 0) return;
  if (std::optional<int> current = list.SelectedEntry()) list.RemoveEntryAt(*current);
}

}  // namespace

void RemoveOnDoubleClick(FileList& list, Host& host) { RemoveCurrentEntry(list, host); }

void RemoveOnDeleteKey(FileList& list, Host& host, int key_code, int /*shift*/) {
  if (key_code == kDeleteKeyCode) RemoveCurrentEntry(list, host);
}

// The step number shown by Clear List's error report.
constexpr int kClearStep = 100;

void ClearList(FileList& list, Host& host) {
  Trap trap(host, label::kClearList);
  trap.Step(kClearStep, [&] {
    if (!Busy(host)) list.ClearEntries();
  });
}

}  // namespace tailsweep
