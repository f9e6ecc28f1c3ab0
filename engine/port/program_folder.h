// Where the running program lives, as the operating system tells (the
// platform layer answers: posix_program_folder.cpp, windows_program_folder.cpp).
#pragma once

#include <string>

namespace tailsweep {

// The folder of the running executable, without a final separator ("" for
// the root; "." when the system does not tell). Files kept beside the program
// are found by appending "/" and a name.
std::string ProgramFolder();

}  // namespace tailsweep
