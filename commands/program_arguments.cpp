/*
 * Turns the window program's arguments into help and version flags and a list of absolute paths.
 * Options are recognised until "--", and each other non-empty argument becomes a path. A relative
 * path is joined to the working folder, and "." steps are then removed. An unknown option stops
 * parsing with an error message and no result.
 */
#include "commands/program_arguments.h"

#include "engine/port/path_rules.h"

namespace tailsweep {

const char kProgramUsage[] =
    "Usage: tailsweep [PATH...]\n"
    "Removes the line breaks at the end of text files, for a whole list of files.\n"
    "\n"
    "Opens the window and adds each PATH to its list, as dropping it there would:\n"
    "a file as it is, a folder as every file in it and its sub-folders.\n"
    "\n"
    "  -h, --help     show this help and exit\n"
    "      --version  show the version and exit\n"
    "      --         the arguments after it are paths, even if they begin with \"-\"\n"
    "\n"
    "Without a window: tailsweep-cli --help.\n";

namespace {

// A path with a root of its own ("/x"; on Windows also "C:\x", "\\server\share")
// is kept; another is joined to the working folder with the separator that
// folder is written with.
std::string Absolute(const std::string& path, const std::string& working_folder) {
  // The parser never passes an empty path, since it skips empty arguments before calling this.
  if (path.empty() || path.front() == '/' || RootLength(path) > 0) return path;
  if (working_folder.empty() || working_folder.back() == '/' ||
      working_folder.back() == kNativeSeparator)
    return working_folder + path;
  // The separator follows the folder's own spelling. "Z:\work" contains "\", giving
  // "Z:\work\c.txt", while "/work" gives "/work/notes".
  char separator =
      working_folder.find(kNativeSeparator) != std::string::npos ? kNativeSeparator : '/';
  return working_folder + separator + path;
}

}  // namespace

std::optional<ProgramArguments> ParseProgramArguments(const std::vector<std::string>& args,
                                                      const std::string& working_folder,
                                                      std::string& error) {
  ProgramArguments parsed;
  bool options_ended = false;
  for (const std::string& arg : args) {
    // A lone "-" has size 1 and is therefore a path. Help and version do not stop the loop, so
    // later paths are still collected and a later unknown option still fails.
    if (!options_ended && arg.size() > 1 && arg.front() == '-') {
      if (arg == "--") {
        options_ended = true;
      } else if (arg == "-h" || arg == "--help") {
        parsed.help = true;
      } else if (arg == "--version") {
        parsed.version = true;
      } else {
        error = "unknown option " + arg;
        return std::nullopt;
      }
      continue;
    }
    // WithoutDotSteps removes only "." steps, and ".." steps stay, as "/work/../b.txt" in the
    // tests shows.
    if (!arg.empty()) parsed.paths.push_back(WithoutDotSteps(Absolute(arg, working_folder)));
  }
  return parsed;
}

}  // namespace tailsweep
