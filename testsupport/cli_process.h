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

// Runs `binary` with `args` (already quoted with ShellQuoted), after `prefix`
// (such as a setpriv command), with no standard input; its output goes through
// files in `scratch_folder`. On Windows there is no shell in between.
CliResult RunCli(const std::string& binary, const std::string& args,
                 const std::string& scratch_folder, const std::string& prefix = "");

// The same with `input` on its standard input (through a file in
// `scratch_folder`).
CliResult RunCliWithInput(const std::string& binary, const std::string& args,
                          const std::string& scratch_folder, const std::string& input);

// `path` quoted for the command line: in single quotes for a POSIX shell, in
// double quotes on Windows.
std::string ShellQuoted(const std::string& path);

}  // namespace tailsweep
