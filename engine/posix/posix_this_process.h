// This process's id and user, asked of the system once (POSIX).
#pragma once

#include <cstdint>

namespace tailsweep {

// The process's id, as hidden temporary names carry it; asked again in a
// child after fork.
std::uint64_t ThisProcess();

// The user this process runs as (its effective user id), to tell its own
// files and links from other users'. Asked again in a child after fork, which
// is where a process changes its user (the tests' unprivileged children);
// the programs never change it while they run.
std::uint32_t ThisUser();

}  // namespace tailsweep
