// How many processors this program may run on.
#pragma once

namespace tailsweep::cli {

// The processors the program may run on (its affinity where the system has
// one), at least 1.
int ProcessorsAvailable();

}  // namespace tailsweep::cli
