// tailsweep-cli: the command-line companion of Tailsweep, on the same core.
#include <csignal>
#include <cstdio>
#include <string>
#include <vector>

#include "cli/argument_patterns.h"
#include "cli/arguments.h"
#include "cli/cli_run.h"
#include "cli/interruption.h"
#include "cli/options.h"
#include "cli/standard_input.h"
#include "cli/standard_streams.h"
#include "cli/undo_command.h"
#include "engine/native_file_system.h"

namespace {

int Main(int argc, char* argv[], std::FILE* out, std::FILE* errors) {
  using namespace tailsweep::cli;
  std::vector<std::string> args = ArgumentsOf(argc, argv);
  std::string error;
  auto options = ParseOptions(args, error);
  if (!options) {
    std::fprintf(errors, "tailsweep-cli: %s\n\n%s", error.c_str(), kUsage);
    return kExitTrouble;
  }
  if (options->help) {
    std::fputs(kUsage, out);
    return 0;
  }
  if (options->version) {
    std::fputs("tailsweep-cli " TAILSWEEP_VERSION "\n", out);
    return 0;
  }
  // A filter ends by a signal as any filter does: there is nothing to sum up.
  if (options->mode == Mode::kFilter)
    return FilterStandardInput(stdin, out, errors, options->binary,
                               {options->final_break, std::nullopt});
  if (options->undo || options->list_journal) {
    std::optional<std::string> journal = JournalFolderOrSay(errors);
    if (!journal) return kExitTrouble;
    tailsweep::NativeFileSystem disk;
    return options->undo ? Undo(disk, out, errors, *options, *journal)
                         : ListJournal(out, errors, *journal);
  }
  options->paths = ExpandedPathArguments(options->paths);
  InterruptionHandlers interruption;
  tailsweep::NativeFileSystem disk;
  return Run(disk, out, errors, *options);
}

}  // namespace

int main(int argc, char* argv[]) {
#ifdef SIGXFSZ
  // A file-size limit must fail the write (reported as "disk full"), not end the program.
  std::signal(SIGXFSZ, SIG_IGN);
#endif
  tailsweep::cli::UseBinaryStandardStreams();
  tailsweep::cli::StandardStreams streams;
  int status = Main(argc, argv, streams.out(), streams.errors());
  // Whatever was printed must have reached standard output.
  return streams.Close(status);
}
