// Standard input, the path "-": trimmed as it streams past, in constant
// memory, as cli/stream_trimming does it.
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>

#include "engine/final_break.h"

namespace tailsweep::cli {

struct StreamOutcome {
  bool text = true;           // what the text rule decided
  std::uint64_t removed = 0;  // bytes of the final run, removed or that would be
  std::uint64_t added = 0;    // bytes of a break added, or that would be
};

// Reads `in` to its end. With `out`, the trimmed bytes are written there (a
// stream that is not text passes unchanged, unless `binary`); without, they
// are only counted; `policy` says what becomes of the final breaks.
// `stop_requested` is asked between blocks. Throws
// PlatformError naming standard input when it cannot be read, or output
// when it cannot be written, or when a stop was asked.
StreamOutcome TrimStream(std::FILE* in, std::FILE* out, bool binary,
                         const std::function<bool()>& stop_requested = {},
                         const FinalBreak& policy = {});

// Gives the next bytes of a stream, up to `size`; 0 at its end. Throws
// PlatformError (or anything else) when it cannot.
using StreamReader = std::function<std::size_t(char* buffer, std::size_t size)>;

// The same for the stream that `read` gives, only measured: what the text
// rule decides of it and the bytes --check and --dry-run find (the staged
// contents of a file are checked so).
StreamOutcome MeasureStream(const StreamReader& read, bool binary,
                            const std::function<bool()>& stop_requested = {},
                            const FinalBreak& policy = {});

// The filter, "tailsweep-cli -": standard input, trimmed, to `out`; a failure
// is one line on `errors`. Returns the exit status: 0, or 2 when the input
// could not be read or the output written.
int FilterStandardInput(std::FILE* in, std::FILE* out, std::FILE* errors, bool binary,
                        const FinalBreak& policy = {});

}  // namespace tailsweep::cli
