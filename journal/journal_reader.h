// Reading the runs a journal keeps: one run whole (for undo), or the list of
// them (for --journal).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "journal/journal_record.h"

namespace tailsweep::journal {

// The run `run` of the journal in `folder`, or the newest when `run` is
// empty. Throws JournalError: kNotFound (no such run, no run at all),
// kOtherUser (a folder or file of someone else, or a run written by another
// user), kOtherVersion, kCorrupt.
JournalContents ReadRun(const std::string& folder, const std::string& run,
                        std::string* name = nullptr);

struct RunSummary {
  std::string run;
  RunHeader header;
  std::uint64_t files = 0;
  std::uint64_t bytes = 0;
  bool stopped = false;  // the run ended without its totals: killed, or still going
  std::string problem;   // why the run cannot be undone; empty when it can
};

// Every run of the journal in `folder`, newest first; none when no journal
// is kept yet. Throws JournalError when the folder is not the user's own.
std::vector<RunSummary> ListRuns(const std::string& folder);

}  // namespace tailsweep::journal
