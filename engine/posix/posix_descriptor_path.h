// Where an open descriptor leads, read from /proc. Used only inside the
// POSIX implementation.
#pragma once

#include <string>

namespace tailsweep {

// The path the open descriptor `fd` leads to, every link resolved; empty
// when the system does not tell.
std::string PathOfDescriptor(int fd);

}  // namespace tailsweep
