// Putting back what a run changed in place. A file is restored only when it
// is still the file the run changed (its identity), at a size between the
// run's result and the file before it, ending in the bytes the run left (the
// record's tail checksum) followed by a beginning of those it removed: what
// an undo stopped half-way leaves, so the next one completes it. Anything
// else is left alone and named.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "engine/port/file_system.h"
#include "journal/journal_record.h"

namespace tailsweep::journal {

struct UndoOutcome {
  enum class Kind {
    kRestored,  // the bytes are back (or would be, with a dry run)
    kWhole,     // the file is as before the run already: nothing to do
    kChanged,   // changed since the run: left alone
    kSkipped,   // no longer the file of the record (gone, a link, a folder, another file)
    kFailed,    // could not be read or written
  };
  Kind kind = Kind::kRestored;
  std::string path;
  std::uint64_t bytes = 0;  // with kRestored: the bytes put back or taken off
  std::string why;          // with kChanged, kSkipped, kFailed: a sentence naming the file
};

// Undoes the changes of `run` through `fs`, the latest record of each file
// first (an earlier record of a file is superseded), telling `report` of
// each. With `dry_run`, nothing is written. Never throws for one file.
void UndoRun(FileSystem& fs, const JournalContents& run, bool dry_run,
             const std::function<void(const UndoOutcome&)>& report);

}  // namespace tailsweep::journal
