// The program's arguments as UTF-8 text, whatever the platform hands over.
#pragma once

#include <string>
#include <vector>

namespace tailsweep::cli {

// The arguments after the program's name. On Windows they come from the wide
// command line (argv holds them in the ANSI code page, which loses names);
// elsewhere from argv as they are.
std::vector<std::string> ArgumentsOf(int argc, char* argv[]);

// Makes the standard streams carry bytes unchanged: on Windows no "\n" becomes
// "\r\n" nor "\r\n" "\n", and a Ctrl-Z ends no input (a console gets its
// text through cli/standard_streams.h). Nothing to
// do elsewhere.
void UseBinaryStandardStreams();

}  // namespace tailsweep::cli
