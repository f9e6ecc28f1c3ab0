/*
 * Turns the argument list into Options in two passes. Each argument is read as a path, a long
 * option (its value after "=" or in the next argument) or a group of short options, and applied
 * through a table of specs that maps both forms to one long name. Conflicting modes and
 * final-break policies are refused as each option is applied. The other combinations are checked
 * once the whole list is read: --help and --version skip all of those checks, and --undo and
 * --journal get only their own.
 */
#include "cli/options.h"

#include <algorithm>

#include "cli/processor_count.h"

namespace tailsweep::cli {

// Printed after the error of a refused command line, and alone for --help.
const char kUsage[] =
    "Usage: tailsweep-cli (--to DIR | --in-place | --dry-run | --check) [--ext EXT]...\n"
    "                     [--null] [--quiet] [--binary] [--vcs-folders] [--jobs N]\n"
    "                     [--one-file-system] [--follow] [--no-preserve-root]\n"
    "                     [--exclude GLOB]... [--git | --staged] [--format F]\n"
    "                     [--keep-one | --ensure-one] [--editorconfig] PATH...\n"
    "       tailsweep-cli [--binary] -  (a filter: standard input to standard output)\n"
    "       tailsweep-cli --undo [--dry-run] [RUN] | --journal\n"
    "\n"
    "Removes the line breaks at the end of text files: every CR and LF after the last\n"
    "other character, the final line break included. Nothing else in a file changes.\n"
    "A file that begins with a UTF-16 or UTF-32 byte-order mark loses whole CR and LF\n"
    "code units of that encoding; every other file is bytes.\n"
    "A file argument is processed as it is; a folder argument is walked with all its\n"
    "sub-folders (names beginning with \"~\", writable dot-files, folders of kernel\n"
    "pseudo file systems, folders named .git, .hg, .svn and .bzr, symbolic links\n"
    "unless --follow, and anything that is not a regular file are left out).\n"
    "A file that is not text is left as it is and counted as left out; text is a file\n"
    "with a UTF-16 or UTF-32 byte-order mark, or with no NUL byte in its first 8000\n"
    "bytes nor in the last block read from its end.\n"
    "The path \"-\" is standard input: alone and without a mode, its trimmed bytes go\n"
    "to standard output (input that is not text passes unchanged); with --check or\n"
    "--dry-run it is checked as a file named \"-\". A file called \"-\" is ./-.\n"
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
    "  -c, --check       change nothing; print each file that would change; exit 1\n"
    "                    if there is one\n"
    "Options:\n"
    "  -e, --ext EXT     for folder arguments, only names ending in \".\" + EXT (EXT\n"
    "                    with its dot or without; repeat it for several; default:\n"
    "                    every file)\n"
    "  -z, --null        end each file's record with NUL instead of a line feed and\n"
    "                    print names as they are; the summary goes to standard error\n"
    "                    (without it, control characters and \"\\\" in names are escaped:\n"
    "                    \\n \\t \\r \\\\ \\xHH)\n"
    "  -q, --quiet       no progress line, no summary, no records of --to and -i\n"
    "  --keep-one        keep one final line break (the first of the run); the rest go\n"
    "  --ensure-one      as --keep-one, and add one to text that ends without one\n"
    "  --editorconfig    take each file's policy from the .editorconfig files above it\n"
    "  --binary          trim files that are not text too\n"
    "  --vcs-folders     walk folders named .git, .hg, .svn and .bzr too\n"
    "  -L, --follow      follow the symbolic links found in a folder (left out\n"
    "                    otherwise), except those that another user placed\n"
    "  -x, --one-file-system\n"
    "                    never enter a folder on another file system than the folder\n"
    "                    argument it lies below\n"
    "  --no-preserve-root\n"
    "                    let --in-place and --to take the root folder \"/\" (refused\n"
    "                    without it, however it is spelt or reached)\n"
    "  -j, --jobs N      handle N files at once, from 1 to 256 (default: one per\n"
    "                    processor the program may use); what is printed and the\n"
    "                    exit status are the same for every N\n"
    "  --exclude GLOB    leave out what GLOB matches below folders (as .gitignore)\n"
    "  --git             in folders, only the files git tracks\n"
    "  --staged          with -c or -n: check the staged contents\n"
    "  --format F        records (the default), json or github\n"
    "  --no-journal      keep no journal of an -i run (it cannot be undone)\n"
    "  --undo [RUN]      put back what the last -i run (or RUN) removed; --journal\n"
    "                    lists the runs kept (see the manual page)\n"
    "  -h, --help        show this help;  --version  show the version\n"
    "  --                end of options (for a file named \"-x\")\n"
    "Short options group as \"-cq\", \"-ij4\", \"-qo DIR\".\n"
    "\n"
    "Exit status: 0 when every file was handled and, with --check, none ends in a\n"
    "line break; 1 when --check found one (--dry-run exits 0 whatever it would\n"
    "change); 2 for trouble: a usage error, a file that failed, a path left out\n"
    "that was not asked for, or output that could not be written; trouble wins over\n"
    "1; 130 or 143 when stopped by SIGINT (Ctrl-C) or SIGTERM after the file in hand\n"
    "(a second signal ends it at once).\n";

namespace {

struct OptionSpec {
  char short_name;  // 0: long form only
  const char* long_name;
  bool takes_value;
};

// ShortOption and LongOption search this table in order. `takes_value` decides whether an option
// consumes an inline value or the next argument, and a spec listed here has an effect only through
// its branch in Apply.
constexpr OptionSpec kOptionSpecs[] = {
    {'o', "to", true},          {'i', "in-place", false},
    {'n', "dry-run", false},    {'c', "check", false},
    {'e', "ext", true},         {'z', "null", false},
    {'q', "quiet", false},      {0, "binary", false},
    {0, "keep-one", false},     {0, "ensure-one", false},
    {0, "editorconfig", false}, {0, "vcs-folders", false},
    {'j', "jobs", true},        {'x', "one-file-system", false},
    {'L', "follow", false},     {0, "no-preserve-root", false},
    {0, "exclude", true},       {0, "git", false},
    {0, "staged", false},       {0, "format", true},
    {0, "undo", false},         {0, "journal", false},
    {0, "no-journal", false},   {'h', "help", false},
    {0, "version", false},
};

const OptionSpec* ShortOption(char name) {
  for (const OptionSpec& spec : kOptionSpecs)
    if (spec.short_name != 0 && spec.short_name == name) return &spec;
  return nullptr;
}

const OptionSpec* LongOption(const std::string& name) {
  for (const OptionSpec& spec : kOptionSpecs)
    if (name == spec.long_name) return &spec;
  return nullptr;
}

bool SetMode(Options& options, Mode mode, std::string& error) {
  // Giving the same mode twice, as in "-c --check", is accepted; only a second, different mode is
  // refused.
  if (options.mode != Mode::kNone && options.mode != mode) {
    error = "choose exactly one of --to, --in-place, --dry-run and --check";
    return false;
  }
  options.mode = mode;
  return true;
}

// --keep-one or --ensure-one; not both.
bool SetFinalBreak(Options& options, const std::string& name, std::string& error) {
  const FinalBreakPolicy policy =
      name == "keep-one" ? FinalBreakPolicy::kKeepOne : FinalBreakPolicy::kEnsureOne;
  // Any value other than kRemoveAll counts as already chosen, so repeating the same option is
  // accepted and mixing the two is refused.
  if (options.final_break != FinalBreakPolicy::kRemoveAll && options.final_break != policy) {
    error = "choose at most one of --keep-one and --ensure-one";
    return false;
  }
  options.final_break = policy;
  return true;
}

// A job count: digits only, from 1 to kMaxJobs.
bool SetJobs(Options& options, const std::string& value, std::string& error) {
  int jobs = 0;
  // At most three characters keeps the sum below 1000, so it cannot overflow. Leading zeros pass,
  // so "007" gives 7. A non-digit still feeds the sum, but by then `digits` is false and the value
  // is refused.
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

bool SetFormat(Options& options, const std::string& value, std::string& error) {
  if (value == "records") {
    options.format = Format::kRecords;
  } else if (value == "json") {
    options.format = Format::kJson;
  } else if (value == "github") {
    options.format = Format::kGithub;
  } else {
    error = "--format takes records, json or github";
    return false;
  }
  return true;
}

// What --git and --staged may go with.
bool CheckGitSelection(const Options& options, std::string& error) {
  // ParseOptions calls this only after its mode check, so a mode is always set here.
  if (options.staged && options.mode != Mode::kCheck && options.mode != Mode::kDryRun) {
    error = "--staged goes only with --check or --dry-run: the staged contents are not files";
    return false;
  }
  // Standard input is refused wherever it stands among the paths, even beside folders.
  if ((options.git || options.staged) &&
      std::count(options.paths.begin(), options.paths.end(), kStandardInput) > 0) {
    error = std::string(options.staged ? "--staged" : "--git") +
            " takes folders, not standard input (-)";
    return false;
  }
  return true;
}

// Adds a name ending to the union, with its leading dot or without.
bool AddExtension(Options& options, const std::string& value, std::string& error) {
  // Only one leading dot is stripped, so "." alone leaves an empty ending and is refused.
  std::string extension = value.starts_with('.') ? value.substr(1) : value;
  if (extension.empty()) {
    error = "--ext needs a name ending, such as txt or .txt";
    return false;
  }
  // A repeated ending is kept once, and the endings stay in first-seen order.
  if (std::find(options.extensions.begin(), options.extensions.end(), extension) ==
      options.extensions.end())
    options.extensions.push_back(extension);
  return true;
}

// Applies the option `spec` (with its `value`, when it takes one).
bool Apply(Options& options, const OptionSpec& spec, const std::string& value, std::string& error) {
  // Dispatch goes by the long name, so a short option and its long form always act alike; an
  // option that takes no value gets an empty `value`.
  const std::string name = spec.long_name;
  if (name == "to") {
    // When another mode was already chosen, "--to=" reports the mode conflict rather than the
    // missing folder, because SetMode runs first.
    if (!SetMode(options, Mode::kTo, error)) return false;
    options.to_folder = value;
    if (value.empty()) {
      error = "--to needs a folder";
      return false;
    }
  } else if (name == "in-place") {
    return SetMode(options, Mode::kInPlace, error);
  } else if (name == "dry-run") {
    return SetMode(options, Mode::kDryRun, error);
  } else if (name == "check") {
    return SetMode(options, Mode::kCheck, error);
  } else if (name == "ext") {
    return AddExtension(options, value, error);
  } else if (name == "exclude") {
    if (value.empty()) {
      error = "--exclude needs a pattern";
      return false;
    }
    // Patterns are kept in the order given, duplicates included.
    options.excludes.push_back(value);
  } else if (name == "git" || name == "staged") {
#ifdef _WIN32
    // Refused as soon as it is read, before any of the combination checks.
    error = "--" + name + " is not available on Windows yet";
    return false;
#else
    (name == "git" ? options.git : options.staged) = true;
#endif
  } else if (name == "format") {
    return SetFormat(options, value, error);
  } else if (name == "jobs") {
    return SetJobs(options, value, error);
  } else if (name == "null") {
    options.null_terminated = true;
  } else if (name == "quiet") {
    options.quiet = true;
  } else if (name == "keep-one" || name == "ensure-one") {
    return SetFinalBreak(options, name, error);
  } else if (name == "editorconfig") {
    options.editorconfig = true;
  } else if (name == "binary") {
    options.binary = true;
  } else if (name == "vcs-folders") {
    options.vcs_folders = true;
  } else if (name == "one-file-system") {
    options.one_file_system = true;
  } else if (name == "follow") {
    options.follow_links = true;
  } else if (name == "no-preserve-root") {
    // The only option here that clears a flag rather than setting one.
    options.preserve_root = false;
  } else if (name == "undo") {
    options.undo = true;
  } else if (name == "journal") {
    options.list_journal = true;
  } else if (name == "no-journal") {
    options.no_journal = true;
  } else if (name == "help") {
    options.help = true;
  } else if (name == "version") {
    options.version = true;
  }
  return true;
}

// Where standard input may stand, and the filter it makes alone.
bool CheckStandardInput(Options& options, std::string& error) {
  const auto named = std::count(options.paths.begin(), options.paths.end(), kStandardInput);
  if (named > 1) {
    error = "standard input (-) is named more than once";
    return false;
  }
  // --check and --dry-run may read standard input as a file named "-"; only the two modes that
  // write are refused.
  if (named == 1 && (options.mode == Mode::kInPlace || options.mode == Mode::kTo)) {
    error =
        "standard input (-) cannot be trimmed in place or into a folder; name it alone "
        "(the trimmed bytes go to standard output), or with --check or --dry-run";
    return false;
  }
  // Standard input becomes the filter only when it stands alone and no mode is given; with other
  // paths and no mode, the mode check in ParseOptions refuses the command.
  if (options.mode == Mode::kNone && named == 1 && options.paths.size() == 1)
    options.mode = Mode::kFilter;
  return true;
}

// --undo [RUN], with --dry-run or alone; --journal alone.
bool CheckJournalCommand(const Options& options, std::string& error) {
  if (options.undo && options.list_journal) {
    error = "choose one of --undo and --journal";
  } else if (options.undo && options.mode != Mode::kNone && options.mode != Mode::kDryRun) {
    error = "--undo takes only --dry-run of the modes";
  } else if (options.undo && options.paths.size() > 1) {
    error = "--undo takes one run at most (tailsweep-cli --journal lists them)";
  } else if (options.list_journal && (options.mode != Mode::kNone || !options.paths.empty())) {
    error = "--journal takes no mode and no path";
  } else {
    return true;
  }
  return false;
}

}  // namespace

std::optional<Options> ParseOptions(const std::vector<std::string>& args, std::string& error) {
  Options options;
  // SetJobs never stores 0, so a 0 left after the loop means --jobs was absent, and the processor
  // count is used instead.
  options.jobs = 0;  // not given
  bool options_ended = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // Everything after "--" is a path, and so is every argument that does not start with "-". An
    // empty argument or a lone "-" is shorter than two characters, so it is a path too.
    if (options_ended || arg.size() < 2 || arg[0] != '-') {
      options.paths.push_back(arg);
      continue;
    }
    if (arg == "--") {
      options_ended = true;
      continue;
    }
    // The value of an option that takes one: given inline, or the next argument.
    auto value_of = [&](const std::string& shown, std::optional<std::string> inline_value,
                        std::string& value) {
      if (inline_value) {
        value = *inline_value;
        return true;
      }
      if (i + 1 >= args.size()) {
        error = "option " + shown + " needs a value";
        return false;
      }
      value = args[++i];
      return true;
    };
    if (arg[1] == '-') {
      // "--name" or "--name=value".
      const size_t eq = arg.find('=');
      // For "--to=out" the name is "to" and the inline value is "out". "--to=" gives an empty
      // inline value, which Apply then refuses, and "--=x" gives an empty name, which no spec
      // matches.
      const std::string name = arg.substr(2, eq == std::string::npos ? eq : eq - 2);
      std::optional<std::string> inline_value;
      if (eq != std::string::npos) inline_value = arg.substr(eq + 1);
      const OptionSpec* spec = LongOption(name);
      if (!spec) {
        error = "unknown option --" + name;
        return std::nullopt;
      }
      // "--quiet=" is refused too, since any "=" makes an inline value, even an empty one.
      if (inline_value && !spec->takes_value) {
        error = "option --" + name + " takes no value";
        return std::nullopt;
      }
      std::string value;
      // value_of sets `error` itself when the value is missing.
      if (spec->takes_value && !value_of("--" + name, inline_value, value)) return std::nullopt;
      if (!Apply(options, *spec, value, error)) return std::nullopt;
      continue;
    }
    // A group of short options; one that takes a value takes the rest of
    // the group, or the next argument.
    for (size_t at = 1; at < arg.size(); ++at) {
      const OptionSpec* spec = ShortOption(arg[at]);
      if (!spec) {
        // The whole group is named in the error only when it holds more than one letter.
        error = "unknown option -" + std::string(1, arg[at]) +
                (arg.size() > 2 ? " (in " + arg + ")" : "");
        return std::nullopt;
      }
      std::string value;
      if (spec->takes_value) {
        std::optional<std::string> inline_value;
        if (at + 1 < arg.size()) inline_value = arg.substr(at + 1);
        if (!value_of("-" + std::string(1, arg[at]), inline_value, value)) return std::nullopt;
        if (!Apply(options, *spec, value, error)) return std::nullopt;
        break;
      }
      if (!Apply(options, *spec, value, error)) return std::nullopt;
    }
  }
  // This runs before the early returns, so --help and the journal commands also come back with a
  // job count.
  if (options.jobs == 0) options.jobs = std::clamp(ProcessorsAvailable(), 1, kMaxJobs);
  // The command is the arguments joined by single spaces, without any quoting.
  for (const std::string& arg : args) options.command += (options.command.empty() ? "" : " ") + arg;
  // Help and version skip every check below, so they succeed even beside a combination those
  // checks would refuse; options refused while being read, such as two modes, still fail.
  if (options.help || options.version) return options;
  // The journal commands are checked only by CheckJournalCommand; none of the checks below apply
  // to them.
  if (options.undo || options.list_journal) {
    if (!CheckJournalCommand(options, error)) return std::nullopt;
    return options;
  }
  // This must come before the mode check: a lone standard input with no mode gets kFilter here,
  // and would otherwise be refused for having no mode.
  if (!CheckStandardInput(options, error)) return std::nullopt;
  if (options.mode == Mode::kNone) {
    error = "choose one of --to, --in-place, --dry-run and --check";
    return std::nullopt;
  }
  if (options.paths.empty()) {
    error = "no file or folder given";
    return std::nullopt;
  }
  // This comes last, once the mode and the paths are known to be set.
  if (!CheckGitSelection(options, error)) return std::nullopt;
  return options;
}

}  // namespace tailsweep::cli
