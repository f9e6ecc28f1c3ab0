// The one order of a folder's names, whatever order the file system lists
// them in: the order a folder on Windows (NTFS) keeps its names in, so the
// window's walk and the command line give the same list on every system.
#pragma once

#include <string_view>
#include <vector>

#include "engine/port/folder_entries.h"

namespace tailsweep {

// Compares two names (UTF-8, or any bytes) as a Windows folder orders them:
// each character as its capital (UpperCaseOf), by its code in UTF-16 (so a
// character beyond U+FFFF comes before U+E000 to U+FFFF), a byte that is no
// UTF-8 as "?"; names equal so are told apart by their bytes, so that the
// order is total. Negative, zero or positive, as `a` comes first, is `b`, or
// comes last. "_a" comes after "B": "_" lies after the capitals.
int CompareNames(std::string_view a, std::string_view b);

// Puts `entries` in that order of their names.
void SortByName(std::vector<DirectoryEntry>& entries);

}  // namespace tailsweep
