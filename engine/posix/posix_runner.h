// Who this program runs as, and where an open descriptor leads: asked once
// and kept (the user id), or read from /proc. Used only inside the POSIX
// implementation.
#pragma once

#include <sys/types.h>

#include <string>

namespace tailsweep {

// The effective user id, asked once per process (a child made by fork asks
// again, since it may change its user before it runs the layer).
uid_t RunnerId();

// The path the open descriptor `fd` leads to, every link resolved; empty
// when the system does not tell.
std::string PathOfDescriptor(int fd);

}  // namespace tailsweep
