/*
 * Removes the selected entry or every entry, each doing nothing while busy.
 */
#include "commands/list_editing.h"

#include "commands/error_report.h"

namespace tailsweep {

namespace {

void RemoveCurrentEntry(const BusyState& busy, FileList& list) {
  if (busy.IsBusy() || list.EntryCount() == 0) return;
  // Only the selected index is removed, so equal texts elsewhere stay.
  if (std::optional<int> current = list.SelectedEntry()) list.RemoveEntryAt(*current);
}

}  // namespace

void RemoveOnDoubleClick(const BusyState& busy, FileList& list) { RemoveCurrentEntry(busy, list); }

void RemoveOnDeleteKey(const BusyState& busy, FileList& list, int key_code, int /*shift*/) {
  if (key_code == kDeleteKeyCode) RemoveCurrentEntry(busy, list);
}

// The step number shown by Clear List's error report.
constexpr int kClearStep = 100;

void ClearList(Dialogs& dialogs, const BusyState& busy, FileList& list) {
  Trap trap(dialogs, Command::kClearList);
  trap.Step(kClearStep, [&] {
    // The busy check runs inside the step, so a ClearEntries failure is reported at step 100.
    if (!busy.IsBusy()) list.ClearEntries();
  });
}

}  // namespace tailsweep
