// The window program's command line: tailsweep [--help | --version] [PATH...].
// The paths are added to the list after start-up, as a drop of them would be.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace tailsweep {

struct ProgramArguments {
  bool help = false;
  bool version = false;
  // Absolute paths without "." steps: a relative one is joined to the
  // working folder.
  std::vector<std::string> paths;
};

// Parses the arguments (without the program name). "--" ends the options, so
// later arguments are paths whatever they look like. Returns nothing and sets
// `error` to a one-line reason for an unknown option.
std::optional<ProgramArguments> ParseProgramArguments(const std::vector<std::string>& args,
                                                      const std::string& working_folder,
                                                      std::string& error);

extern const char kProgramUsage[];

}  // namespace tailsweep
