// Carrying what a replaced file carried over to the file that replaces it:
// owner and group, permission bits and every extended attribute (access
// control lists and security labels live there).
#pragma once

namespace tailsweep {

// Gives the open file `to` the owner (root only), group, extended attributes
// and permission bits of the open file `from`, and drops attributes `to` has
// that `from` lacks. False when any of them cannot be carried over (a group
// the user is not in, an attribute only the system may set): the caller then
// keeps `from` and rewrites it instead.
bool CarryMetadata(int from, int to);

}  // namespace tailsweep
