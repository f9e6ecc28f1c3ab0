// Command-line options of tailsweep-cli.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/final_break.h"

namespace tailsweep::cli {

// kFilter: standard input ("-") alone and no mode: the trimmed bytes go to
// standard output.
enum class Mode { kNone, kTo, kInPlace, kDryRun, kCheck, kFilter };

// How files are reported on standard output: the escaped records (or with
// --null, NUL-terminated ones), one JSON object per line, or GitHub Actions
// workflow commands.
enum class Format { kRecords, kJson, kGithub };

// The path argument that names standard input.
inline constexpr char kStandardInput[] = "-";

struct Options {
  Mode mode = Mode::kNone;
  std::string to_folder;  // with Mode::kTo
  // Folder arguments take the names matching "*." + any of these (given
  // without their leading dot); empty: every name.
  std::vector<std::string> extensions;
  // --exclude: paths below a folder argument left out (scan/path_globs).
  std::vector<std::string> excludes;
  bool git = false;     // folder arguments give the files git tracks below them
  bool staged = false;  // folder arguments give the staged contents of staged files
  Format format = Format::kRecords;
  bool quiet = false;
  bool null_terminated = false;  // -z: records end with NUL, names printed as they are
  bool binary = false;           // files that are not text are trimmed too
  bool vcs_folders = false;      // folders named .git, .hg, .svn, .bzr are walked too
  bool one_file_system = false;  // -x: the walk stays on the file system of each folder named
  bool follow_links = false;     // -L: links found by the walk are followed (but strangers')
  bool preserve_root = true;     // --in-place and --to refuse the root folder
  // What becomes of each file's final line breaks (--keep-one, --ensure-one);
  // with `editorconfig`, each file's .editorconfig files decide first.
  FinalBreakPolicy final_break = FinalBreakPolicy::kRemoveAll;
  bool editorconfig = false;
  int jobs = 1;  // files handled at once; the parser's default is every processor
  bool help = false;
  bool version = false;
  // The journal of --in-place runs (journal/): --no-journal skips it; --undo
  // puts back a run's changes (its name, when given, is the one path);
  // --journal lists the runs kept.
  bool no_journal = false;
  bool undo = false;
  bool list_journal = false;
  std::string command;  // the arguments as given, for the journal
  // Where the journal is kept; empty: the user's own (journal/journal_files.h).
  std::string journal_folder;
  std::vector<std::string> paths;
};

// Parses argv (without the program name) as getopt does: short options
// grouped ("-cq", "-ij4", "-qo DIR"), a short option's value attached
// ("-oDIR") or the next argument, a long option's value after "=" or the
// next argument, "--" ending the options. Returns the options, or sets
// `error` to a one-line reason for a usage error.
std::optional<Options> ParseOptions(const std::vector<std::string>& args, std::string& error);

// The most files handled at once that -j accepts.
constexpr int kMaxJobs = 256;

extern const char kUsage[];

}  // namespace tailsweep::cli
