// "Add Files": one file or several files of one folder from the file-open dialog.
#pragma once

#include "commands/file_list.h"
#include "commands/host.h"

namespace tailsweep {

inline constexpr char kAddFilesTitle[] = "Add File(s) - Hold Ctrl to select multiple files";
inline constexpr char kAddFilesFilter[] = "All Files (*.*)|*.*|";
inline constexpr long kAddFilesFlags = 0x280201;
inline constexpr int kAddFilesCapacity = 30000;
inline constexpr char kTooManyFilesMessage[] =
    "You've selected too many files to add.\r\rPlease try adding via the \"Add All\" button.";

// Shows the file-open dialog and appends the chosen paths in the returned
// order. A selection too large for the dialog appends nothing and says so; any other
// failed step is reported under label::kAddFiles and the command goes on.
void AddFiles(Dialogs& dialogs, FileList& list);

}  // namespace tailsweep
