// tailsweep-cli --undo [--dry-run] [RUN], and --journal: what the journal of
// the runs over the sources (journal/) keeps, and putting it back.
#pragma once

#include <cstdio>
#include <optional>
#include <string>

#include "cli/options.h"
#include "engine/port/file_system.h"

namespace tailsweep::cli {

// Puts back what the run named in `options` (the newest when none is)
// removed, through `fs`; with --dry-run only tells. Files restored go to
// `out`, files left alone to `errors`, then the summary to `out`. Returns
// 0 when every file is as before the run, 2 when one was left alone or
// failed, or when the journal is refused (nothing is written then).
int Undo(FileSystem& fs, std::FILE* out, std::FILE* errors, const Options& options,
         const std::string& journal_folder);

// Lists the runs the journal keeps, newest first. Returns 0, or 2 when the
// journal is refused.
int ListJournal(std::FILE* out, std::FILE* errors, const std::string& journal_folder);

// The journal's folder for this user; none, after a message to `errors`,
// when the environment names none.
std::optional<std::string> JournalFolderOrSay(std::FILE* errors);

}  // namespace tailsweep::cli
