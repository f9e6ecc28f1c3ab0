// The bytes a change removes or adds, as runs of a repeated unit: a file's
// trailing breaks are almost always a few CR and LF, but may be millions,
// and take a few runs either way.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/port/file_system.h"
#include "journal/journal_record.h"

namespace tailsweep::journal {

// The bytes [from, to) of `file` as runs, read in blocks (memory does not
// grow with their number). A unit is the shortest of 1, 2, 4 or 8 bytes that
// repeats where it starts (so CR LF pairs and UTF-16 or UTF-32 units each
// make one run), else one byte. Throws FileError when the file is shorter.
std::vector<BreakRun> BreakRunsOf(File& file, std::uint64_t from, std::uint64_t to);

// How many bytes `runs` stand for.
std::uint64_t SizeOfRuns(const std::vector<BreakRun>& runs);

// The bytes `runs` stand for, from `offset`, at most `limit` of them.
std::string BytesOfRuns(const std::vector<BreakRun>& runs, std::uint64_t offset, std::size_t limit);

}  // namespace tailsweep::journal
