// tailsweep-cli: the command-line companion of Tailsweep, on the same core.
#include <csignal>
#include <cstdio>
#include <string>
#include <vector>

#include "cli/cli_run.h"
#include "cli/options.h"

int main(int argc, char* argv[]) {
  using namespace tailsweep::cli;
  // A file-size limit must fail the write (reported as "disk full"), not end the program.
  std::signal(SIGXFSZ, SIG_IGN);
  std::vector<std::string> args(argv + 1, argv + argc);
  std::string error;
  auto options = ParseOptions(args, error);
  if (!options) {
    std::fprintf(stderr, "tailsweep-cli: %s\n\n%s", error.c_str(), kUsage);
    return 2;
  }
  if (options->help) {
    std::fputs(kUsage, stdout);
    return 0;
  }
  if (options->version) {
    std::puts("tailsweep-cli " TAILSWEEP_VERSION);
    return 0;
  }
  return Run(*options, stdout, stderr);
}
