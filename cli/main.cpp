// tailsweep-cli: the command-line companion of Tailsweep, on the same core.
#include <csignal>
#include <cstdio>
#include <string>
#include <vector>

#include "cli/arguments.h"
#include "cli/cli_run.h"
#include "cli/interruption.h"
#include "cli/options.h"
#include "cli/output_closing.h"
#include "engine/native_file_system.h"

namespace {

int Main(int argc, char* argv[]) {
  using namespace tailsweep::cli;
  std::vector<std::string> args = ArgumentsOf(argc, argv);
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
  InterruptionHandlers interruption;
  tailsweep::NativeFileSystem disk;
  return Run(disk, stdout, stderr, *options);
}

}  // namespace

int main(int argc, char* argv[]) {
#ifdef SIGXFSZ
  // A file-size limit must fail the write (reported as "disk full"), not end the program.
  std::signal(SIGXFSZ, SIG_IGN);
#endif
  tailsweep::cli::UseBinaryStandardStreams();
  int status = Main(argc, argv);
  // Whatever was printed must have reached standard output.
  return tailsweep::cli::CloseOutput(stdout, stderr, status);
}
