// Command-line options of tailsweep-cli.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace tailsweep::cli {

enum class Mode { kNone, kTo, kInPlace, kDryRun, kCheck };

struct Options {
  Mode mode = Mode::kNone;
  std::string to_folder;        // with Mode::kTo
  std::string extension = "*";  // folder arguments match "*." + extension
  bool quiet = false;
  bool null_terminated = false;  // -z: records end with NUL, names printed as they are
  bool binary = false;           // files that are not text are trimmed too
  bool vcs_folders = false;      // folders named .git, .hg, .svn, .bzr are walked too
  int jobs = 1;                  // files handled at once; the parser's default is every processor
  bool help = false;
  bool version = false;
  std::vector<std::string> paths;
};

// Parses argv (without the program name). Returns the options, or sets `error`
// to a one-line reason for a usage error.
std::optional<Options> ParseOptions(const std::vector<std::string>& args, std::string& error);

// The most files handled at once that -j accepts.
constexpr int kMaxJobs = 256;

extern const char kUsage[];

}  // namespace tailsweep::cli
