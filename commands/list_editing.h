// Removing entries from the list: the current entry by double-click or the
// Delete key, every entry by "Clear List". All three do nothing while a long
// command is busy, so a run or a folder scan never sees entries vanish. No
// question, no message, no undo.
#pragma once

#include "commands/busy_state.h"
#include "commands/classic_key_codes.h"
#include "commands/file_list.h"
#include "commands/host.h"

namespace tailsweep {

// Double-click anywhere in the list: removes the current entry, if any.
void RemoveOnDoubleClick(const BusyState& busy, FileList& list);

// A key pressed in the list: Delete (46) removes the current entry, whatever
// the Shift, Ctrl and Alt state; other keys are left to the list.
void RemoveOnDeleteKey(const BusyState& busy, FileList& list, int key_code, int shift);

// "Clear List": removes every entry; a failure is reported under the button's
// label, step 100.
void ClearList(Dialogs& dialogs, const BusyState& busy, FileList& list);

}  // namespace tailsweep
