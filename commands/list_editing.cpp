#include "commands/list_editing.h"

#include "commands/error_report.h"

namespace tailsweep {

namespace {

bool Busy(const WindowPointer& host) { return host.MousePointer() == pointer::kHourglass; }

void RemoveCurrentEntry(WindowPointer& host, FileList& list) {
  if (Busy(host) || list.EntryCount() == 0) return;
  if (std::optional<int> current = list.SelectedEntry()) list.RemoveEntryAt(*current);
}

}  // namespace

void RemoveOnDoubleClick(WindowPointer& host, FileList& list) { RemoveCurrentEntry(host, list); }

void RemoveOnDeleteKey(WindowPointer& host, FileList& list, int key_code, int /*shift*/) {
  if (key_code == kDeleteKeyCode) RemoveCurrentEntry(host, list);
}

// The step number shown by Clear List's error report.
constexpr int kClearStep = 100;

void ClearList(Host& host, FileList& list) {
  Trap trap(host, Command::kClearList);
  trap.Step(kClearStep, [&] {
    if (!Busy(host)) list.ClearEntries();
  });
}

}  // namespace tailsweep
