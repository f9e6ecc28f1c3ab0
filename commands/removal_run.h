// Start Removing: the run over the whole file list. For each entry in list
// order it shows the progress, lets pending events run once, removes the
// trailing CR/LF run of the file's whole text and writes the result over the
// source (shortened in place) or into the output folder under the file's own
// name. A failure on one file shows the error report with its step number and
// the run goes on; it always ends with "Done.".
#pragma once

#include <cstdint>
#include <string>

#include "commands/file_list.h"
#include "commands/host.h"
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

// The run. Reads the save mode and folder text from the host when it uses
// them; entries that events remove while it runs are never addressed.
RunSummary StartRemoving(Host& host, FileSystem& fs, FileList& list);

}  // namespace tailsweep
