// The file dialog's selection in the classic one string, kept only for
// the limit it set: the dialog's buffer of request.max_file_size characters.
#pragma once

#include <QStringList>
#include <string>

namespace tailsweep {

// The selection in one string: "" for none, the full path for one file, else
// folder NUL name NUL name ...; folders carry no final "/" except the root.
std::string SelectionText(const QStringList& files);

// Throws PlatformError (selection too large) when SelectionText(files), with its terminating
// NULs (two after several names), takes more than `capacity` characters.
void CheckSelectionFits(const QStringList& files, int capacity);

}  // namespace tailsweep
