/*
 * Reads runs from the journal folder: ReadRun decodes one run whole, and ListRuns summarises each
 * run. Both check the folder first. A run is named by its file name without kJournalSuffix, and
 * runs are ordered newest first by reverse name order. Through ReadNamedRun, both refuse a run
 * whose header names a user other than CurrentUser.
 */
#include "journal/journal_reader.h"

#include <algorithm>

#include "journal/journal_files.h"
#include "journal/run_journal.h"

namespace tailsweep::journal {

namespace {

std::vector<std::string> RunsNewestFirst(const std::string& folder) {
  std::vector<std::string> runs;
  const std::size_t suffix = std::string(kJournalSuffix).size();
  for (const JournalFileEntry& entry : ListJournalFiles(folder))
    runs.push_back(entry.name.substr(0, entry.name.size() - suffix));
  // Sorting through reverse iterators puts the largest name, which is the newest run, first.
  std::sort(runs.rbegin(), runs.rend());
  return runs;
}

JournalContents ReadNamedRun(const std::string& folder, const std::string& run) {
  const std::string name = JournalFileName(run);
  JournalContents contents = DecodeJournal(ReadJournalFile(folder, name), name);
  if (contents.header.user != CurrentUser())
    throw JournalError(JournalError::Kind::kOtherUser,
                       "The journal \"" + name + "\" was written by another user (" +
                           std::to_string(contents.header.user) + "); it is not used.");
  return contents;
}

}  // namespace

JournalContents ReadRun(const std::string& folder, const std::string& run, std::string* name) {
  CheckPrivateFolder(folder, false);
  std::string chosen = run;
  if (chosen.empty()) {
    std::vector<std::string> runs = RunsNewestFirst(folder);
    if (runs.empty())
      throw JournalError(JournalError::Kind::kNotFound,
                         "The journal \"" + folder + "\" keeps no run.");
    chosen = runs.front();
  } else if (chosen.find_first_of("/\\") != std::string::npos || chosen.starts_with('.')) {
    // A name with a separator or a leading dot, such as "../x", could reach outside the folder, so
    // it is treated as no run.
    throw JournalError(JournalError::Kind::kNotFound, "There is no run \"" + run + "\".");
  }
  if (name) *name = chosen;
  try {
    return ReadNamedRun(folder, chosen);
  } catch (const JournalError& e) {
    // Only kNotFound is reworded, adding the folder and how to list runs; other errors pass
    // through unchanged.
    if (e.kind() != JournalError::Kind::kNotFound) throw;
    throw JournalError(e.kind(), "There is no run \"" + chosen + "\" in the journal \"" + folder +
                                     "\" (tailsweep-cli --journal lists them).");
  }
}

std::vector<RunSummary> ListRuns(const std::string& folder) {
  try {
    CheckPrivateFolder(folder, false);
  } catch (const JournalError& e) {
    // A missing folder means no journal is kept yet, which gives an empty list. Other folder
    // errors still throw.
    if (e.kind() == JournalError::Kind::kNotFound) return {};
    throw;
  }
  std::vector<RunSummary> summaries;
  for (const std::string& run : RunsNewestFirst(folder)) {
    RunSummary summary;
    summary.run = run;
    try {
      JournalContents contents = ReadNamedRun(folder, run);
      summary.header = contents.header;
      summary.stopped = !contents.end;
      for (const ChangeRecord& record : contents.records) {
        ++summary.files;
        // The size change counts in either direction: both 10 to 7 and 7 to 10 add 3.
        summary.bytes += record.size_before > record.size_after
                             ? record.size_before - record.size_after
                             : record.size_after - record.size_before;
      }
    } catch (const JournalError& e) {
      // A run that cannot be read still appears, with only its name and the reason.
      summary.problem = e.what();
    }
    summaries.push_back(std::move(summary));
  }
  return summaries;
}

}  // namespace tailsweep::journal
