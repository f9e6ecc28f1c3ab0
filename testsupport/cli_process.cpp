#include "testsupport/cli_process.h"

#include <sys/wait.h>

#include <cstdlib>

#include "testsupport/temp_dir.h"

namespace tailsweep {

CliResult RunCli(const std::string& binary, const std::string& args,
                 const std::string& scratch_folder, const std::string& prefix) {
  std::string out = scratch_folder + "/.out", err = scratch_folder + "/.err";
  std::string command = prefix + ShellQuoted(binary) + " " + args + " >" + ShellQuoted(out) +
                        " 2>" + ShellQuoted(err) + " </dev/null";
  int raw = std::system(command.c_str());
  return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, ReadWholeFile(out), ReadWholeFile(err)};
}

std::string ShellQuoted(const std::string& path) { return "'" + path + "'"; }

}  // namespace tailsweep
