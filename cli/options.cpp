#include "cli/options.h"

#include <algorithm>

#include "cli/processor_count.h"

namespace tailsweep::cli {

const char kUsage[] =
    "Usage: tailsweep-cli (--to DIR | --in-place | --dry-run | --check) [--ext EXT] [--null]\n"
    "                     [--quiet] [--binary] [--vcs-folders] [--jobs N] PATH...\n"
    "\n"
    "Removes the line breaks at the end of text files: every CR and LF after the last\n"
    "other character, the final line break included. Nothing else in a file changes.\n"
    "A file that begins with a UTF-16 or UTF-32 byte-order mark loses whole CR and LF\n"
    "code units of that encoding; every other file is bytes.\n"
    "A file argument is processed as it is; a folder argument is walked with all its\n"
    "sub-folders (names beginning with \"~\", writable dot-files, folders of kernel\n"
    "pseudo file systems, folders named .git, .hg, .svn and .bzr, and anything that\n"
    "is not a regular file are left out).\n"
    "A file that is not text is left as it is and counted as left out; text is a file\n"
    "with a UTF-16 or UTF-32 byte-order mark, or with no NUL byte in its first 8000\n"
    "bytes nor in the last block read from its end.\n"
    "\n"
    "Modes (exactly one):\n"
    "  -o, --to DIR      write each result into DIR: a file given directly as DIR/name,\n"
    "                    a file of a folder argument at its path below that folder\n"
    "                    (sub-folders are created as needed); DIR and its missing\n"
    "                    parents are created when missing, never through another\n"
    "                    user's link\n"
    "  -i, --in-place    shorten each file in place\n"
    "  -n, --dry-run     change nothing; print each file that would change and how many\n"
    "                    bytes would go\n"
    "  -c, --check       change nothing; print each file that ends in a line break;\n"
    "                    exit 1 if there is one\n"
    "Options:\n"
    "  -e, --ext EXT     for folder arguments, only names matching \"*.\" + EXT\n"
    "                    (default \"*\": every file)\n"
    "  -z, --null        end each file's record with NUL instead of a line feed and\n"
    "                    print names as they are; the summary goes to standard error\n"
    "                    (without it, control characters and \"\\\" in names are escaped:\n"
    "                    \\n \\t \\r \\\\ \\xHH)\n"
    "  -q, --quiet       no progress line, no summary, no records of --to and -i\n"
    "  --binary          trim files that are not text too\n"
    "  --vcs-folders     walk folders named .git, .hg, .svn and .bzr too\n"
    "  -j, --jobs N      handle N files at once, from 1 to 256 (default: one per\n"
    "                    processor the program may use); what is printed and the\n"
    "                    exit status are the same for every N\n"
    "  -h, --help        show this help;  --version  show the version\n"
    "  --                end of options (for a file named \"-x\")\n"
    "\n"
    "Exit status: 0 when every file was handled (and, with --check, none ends in a line\n"
    "break); 1 when a file failed, --check found one or the output could not be written;\n"
    "2 for a usage error; 130 or 143 when stopped by SIGINT (Ctrl-C) or SIGTERM after the\n"
    "file in hand (a second signal ends it at once).\n";

namespace {

bool SetMode(Options& options, Mode mode, std::string& error) {
  if (options.mode != Mode::kNone && options.mode != mode) {
    error = "choose exactly one of --to, --in-place, --dry-run and --check";
    return false;
  }
  options.mode = mode;
  return true;
}

// A job count: digits only, from 1 to kMaxJobs.
bool SetJobs(Options& options, const std::string& value, std::string& error) {
  int jobs = 0;
  bool digits = !value.empty() && value.size() <= 3;
  for (char c : value) {
    if (c < '0' || c > '9') digits = false;
    jobs = jobs * 10 + (c - '0');
  }
  if (!digits || jobs < 1 || jobs > kMaxJobs) {
    error = "--jobs needs a number from 1 to " + std::to_string(kMaxJobs);
    return false;
  }
  options.jobs = jobs;
  return true;
}

}  // namespace

std::optional<Options> ParseOptions(const std::vector<std::string>& args, std::string& error) {
  Options options;
  options.jobs = 0;  // not given
  bool options_ended = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (options_ended || arg.empty() || arg[0] != '-' || arg == "-") {
      options.paths.push_back(arg);
      continue;
    }
    // "--name=value" and "-xVALUE" carry their value inline.
    std::string name = arg;
    std::optional<std::string> inline_value;
    if (arg.rfind("--", 0) == 0) {
      size_t eq = arg.find('=');
      if (eq != std::string::npos) {
        name = arg.substr(0, eq);
        inline_value = arg.substr(eq + 1);
      }
    } else if (arg.size() > 2 && (arg[1] == 'o' || arg[1] == 'e' || arg[1] == 'j')) {
      name = arg.substr(0, 2);
      inline_value = arg.substr(2);
    }
    auto take_value = [&](std::string& out) {
      if (inline_value) {
        out = *inline_value;
        return true;
      }
      if (i + 1 >= args.size()) {
        error = "option " + name + " needs a value";
        return false;
      }
      out = args[++i];
      return true;
    };
    bool takes_value = name == "-o" || name == "--to" || name == "-e" || name == "--ext" ||
                       name == "-j" || name == "--jobs";
    if (inline_value && !takes_value) {
      error = "option " + name + " takes no value";
      return std::nullopt;
    }

    if (name == "--") {
      options_ended = true;
    } else if (name == "-o" || name == "--to") {
      if (!SetMode(options, Mode::kTo, error) || !take_value(options.to_folder))
        return std::nullopt;
      if (options.to_folder.empty()) {
        error = "--to needs a folder";
        return std::nullopt;
      }
    } else if (name == "-i" || name == "--in-place") {
      if (!SetMode(options, Mode::kInPlace, error)) return std::nullopt;
    } else if (name == "-n" || name == "--dry-run") {
      if (!SetMode(options, Mode::kDryRun, error)) return std::nullopt;
    } else if (name == "-c" || name == "--check") {
      if (!SetMode(options, Mode::kCheck, error)) return std::nullopt;
    } else if (name == "-e" || name == "--ext") {
      if (!take_value(options.extension)) return std::nullopt;
    } else if (name == "-j" || name == "--jobs") {
      std::string value;
      if (!take_value(value) || !SetJobs(options, value, error)) return std::nullopt;
    } else if (name == "-z" || name == "--null") {
      options.null_terminated = true;
    } else if (name == "-q" || name == "--quiet") {
      options.quiet = true;
    } else if (name == "--binary") {
      options.binary = true;
    } else if (name == "--vcs-folders") {
      options.vcs_folders = true;
    } else if (name == "-h" || name == "--help") {
      options.help = true;
    } else if (name == "--version") {
      options.version = true;
    } else {
      error = "unknown option " + arg;
      return std::nullopt;
    }
  }
  if (options.jobs == 0) options.jobs = std::clamp(ProcessorsAvailable(), 1, kMaxJobs);
  if (options.help || options.version) return options;
  if (options.mode == Mode::kNone) {
    error = "choose one of --to, --in-place, --dry-run and --check";
    return std::nullopt;
  }
  if (options.paths.empty()) {
    error = "no file or folder given";
    return std::nullopt;
  }
  return options;
}

}  // namespace tailsweep::cli
