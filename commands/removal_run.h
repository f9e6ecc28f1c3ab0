// Start Removing: the run over the whole file list. For each entry in list
// order it shows the progress, lets pending events run once, removes the
// trailing CR/LF run of the file's whole text and writes the result over the
// source (shortened in place) or into the output folder under the file's own
// name. A failure on one file shows the error report with its step number and
// the run goes on; it always ends with "Done.".
#pragma once

#include <cstdint>
#include <string>

#include "commands/busy_state.h"
#include "commands/file_list.h"
#include "commands/host.h"
#include "commands/output_target.h"
#include "engine/port/file_system.h"

namespace tailsweep {

inline constexpr char kNoFilesMessage[] = "No files added.";
inline constexpr char kNoFolderMessage[] = "Folder does not exist. Please select another folder.";
inline constexpr char kDoneMessage[] = "Done.";
inline constexpr char kIdleProgressCaption[] = "Progress Bar";
inline constexpr char kProcessingCaption[] = "Processing: ";

// What a run did; the window ignores it, the benchmarks and tests use it.
struct RunSummary {
  int entries_written = 0;  // entries whose result was written
  int reports = 0;          // error reports shown
  std::uint64_t bytes_removed = 0;
};

// The parts of the window the run uses.
struct RunWindow {
  Dialogs& dialogs;
  EventPump& events;
  WindowPointer& pointer;
  ProgressDisplay& progress;
  const OutputTargetView& output_target;
};

// The run. Reads the output target as the window shows it when it checks the
// folder and right before each entry is trimmed; busy from the first entry's
// hourglass to the end. Entries that events remove while it runs are never
// addressed.
RunSummary StartRemoving(const RunWindow& window, BusyState& busy, FileSystem& fs, FileList& list);

}  // namespace tailsweep
