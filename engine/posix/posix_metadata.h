// Carrying what a replaced file carried over to the file that replaces it:
// owner and group, permission bits and every extended attribute (access
// control lists and security labels live there).
#pragma once

#include "engine/port/file_system.h"

namespace tailsweep {

// Gives the open file `to` the owner (root only), group, extended attributes
// and permission bits of the open file `from`, and drops attributes `to` has
// that `from` lacks. False when any of them cannot be carried over (a group
// the user is not in, an attribute only the system may set): the caller then
// keeps `from` and rewrites it instead.
// `from_info`, when given, is what `from` is now (owner, group, bits), which
// then need not be asked again.
// REQUIRES: `to` was made by this process, so it belongs to the user.
bool CarryMetadata(int from, int to, const FileInfo* from_info = nullptr);

}  // namespace tailsweep
