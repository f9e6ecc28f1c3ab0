// The write order of one parallel run that changes or writes files: a file
// that reads or writes the same place as an earlier one waits for it
// (cli/write_order.h). So a file listed twice is trimmed once, then found
// unchanged, and results for one place are written in list order, so that
// the run's own-results rule refuses the later one, as one thread does.
//
// Outputs are found before anything is written, since writing gives an
// output a new identity. Each worker finds the sources of the files it
// takes, and opens each by the Stat that found it: shortening keeps a
// file's identity, and a result that takes a source's name is complete
// before the source can be seen with the new identity.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "cli/options.h"
#include "cli/output_paths.h"
#include "cli/write_order.h"

namespace tailsweep::cli {

// What the look-ups found of one file, so that handling it need not ask again.
struct FoundOfFile {
  // The Stat of the source, to open it by; null when it may have changed
  // since (the file waited for an earlier one).
  const FileInfo* source_stat = nullptr;
  // Nothing was at the output when the run began.
  bool output_missing = false;
};

class RunWriteOrder {
 public:
  // Only runs that change or write files need an order.
  static bool IsNeeded(const Options& options) {
    return options.mode == Mode::kInPlace || options.mode == Mode::kTo;
  }

  // For `files` as the run lists them (`folder_of`: the index in `folders`
  // of the folder argument each was found in, -1 for a file argument);
  // `outputs` is null unless results go elsewhere, and then their places are
  // found here, on `workers` threads. Up to `window` files are in hand at once.
  RunWriteOrder(FileSystem& fs, const std::vector<std::string>& files,
                const std::vector<std::string>& folders, const std::vector<int>& folder_of,
                const OutputPaths* outputs, int workers, int window);

  // On worker `worker`, for file `item` just taken: finds its source.
  void LookUp(int item, int worker);
  // In list order, one file at a time: the earlier files `item` waits for.
  std::array<int, 2> Order(int item);
  // What was found of file `item`, once it is ordered.
  FoundOfFile FoundOf(int item) const;

 private:
  struct Slot {
    Place source;
    std::optional<FileInfo> stat;
    bool waits = false;
  };

  void KeepNewResultsInOrderBesideShortNames();
  Slot& SlotOf(int item) { return slots_[static_cast<std::size_t>(item) % slots_.size()]; }

  const std::vector<std::string>& files_;
  std::vector<std::optional<Place>> outputs_;  // by item, when results go elsewhere
  std::vector<PlaceKeys> keys_;                // by worker
  std::vector<Slot> slots_;                    // by item % window
  EntryOrder order_;
};

}  // namespace tailsweep::cli
