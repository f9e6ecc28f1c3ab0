// The journal's bound: the last kMaxRuns runs or kMaxBytes, whichever is
// smaller; the oldest runs go first.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "journal/journal_files.h"

namespace tailsweep::journal {

inline constexpr std::size_t kMaxRuns = 50;
inline constexpr std::uint64_t kMaxBytes = 64ull << 20;

// The runs of `entries` to remove, oldest first, so that at most `max_runs`
// stay and their sizes add up to at most `max_bytes`. The run named `keep`
// (the one being written) always stays.
std::vector<std::string> RunsToPrune(std::vector<JournalFileEntry> entries, std::size_t max_runs,
                                     std::uint64_t max_bytes, const std::string& keep = "");

// Removes the runs of the journal in `folder` past the bound, leaving room
// for `room_for_runs` more. Throws JournalError.
void PruneJournal(const std::string& folder, std::size_t room_for_runs,
                  const std::string& keep = "");

}  // namespace tailsweep::journal
