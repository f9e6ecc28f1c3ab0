// Runs the real tailsweep-cli as a user would from a shell, capturing what it
// prints, for the command line's tests.
#pragma once

#include <string>

namespace tailsweep {

struct CliResult {
  int status;  // the exit status, or -1 when a signal ended it
  std::string out;
  std::string err;
};

// Runs `binary` with `args` (already shell-quoted), after `prefix` (such as a
// setpriv command), with no standard input; its output goes through files in
// `scratch_folder`.
CliResult RunCli(const std::string& binary, const std::string& args,
                 const std::string& scratch_folder, const std::string& prefix = "");

// `path` in single quotes, for a shell command.
std::string ShellQuoted(const std::string& path);

}  // namespace tailsweep
