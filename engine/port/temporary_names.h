// The hidden name a result carries for an instant beside its output:
// ".NAME.tailsweep-PID-N". The process id in it lets a later run tell the
// leftovers of runs that have ended from the files of runs still going.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tailsweep {

// The temporary name for the output named `name` (a file name, no folder),
// written by process `process_id`; `n` tells apart the names of one process.
// A long `name` is cut at a character boundary so that the whole stays well
// within the 255-byte limit of a file name.
std::string TemporaryNameFor(std::string_view name, std::uint64_t process_id, std::uint64_t n);

// A fresh temporary name for the output named `name` of process
// `process_id`: TemporaryNameFor with a number that the clock and a counter
// make unlikely to be taken already. Each call gives another.
std::string FreshTemporaryNameFor(std::string_view name, std::uint64_t process_id);

// The process id in `entry` when it is a temporary name made for the output
// `name` by TemporaryNameFor; nothing for any other name or a process id of 0.
std::optional<std::uint64_t> ProcessOfTemporaryName(std::string_view entry, std::string_view name);

}  // namespace tailsweep
