/*
 * Picks which runs to remove so the rest fit both a run count and a byte total. PruneJournal lists
 * the folder, sets the run bound and deletes the chosen files by name.
 */
#include "journal/journal_pruning.h"

#include <algorithm>

namespace tailsweep::journal {

std::vector<std::string> RunsToPrune(std::vector<JournalFileEntry> entries, std::size_t max_runs,
                                     std::uint64_t max_bytes, const std::string& keep) {
  // Names begin with the run's start time, so they sort oldest first.
  std::sort(entries.begin(), entries.end(),
            [](const JournalFileEntry& a, const JournalFileEntry& b) { return a.name < b.name; });
  std::uint64_t bytes = 0;
  for (const JournalFileEntry& entry : entries) bytes += entry.size;
  std::size_t runs = entries.size();
  std::vector<std::string> pruned;
  for (const JournalFileEntry& entry : entries) {
    // The run being kept still counts toward both totals. When it is the oldest, the runs after it
    // go instead.
    if (runs <= max_runs && bytes <= max_bytes) break;
    if (entry.name == keep) continue;
    pruned.push_back(entry.name);
    --runs;
    bytes -= entry.size;
  }
  return pruned;
}

void PruneJournal(const std::string& folder, std::size_t room_for_runs, const std::string& keep) {
  // With room 1 the bound is 49, so adding the new run makes 50. The bound stops at 0 rather than
  // wrapping.
  std::size_t max_runs = kMaxRuns > room_for_runs ? kMaxRuns - room_for_runs : 0;
  for (const std::string& name : RunsToPrune(ListJournalFiles(folder), max_runs, kMaxBytes, keep))
    RemoveJournalFile(folder, name);
}

}  // namespace tailsweep::journal
