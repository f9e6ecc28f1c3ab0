#include "cli/run_write_order.h"

#include "cli/interruption.h"
#include "cli/parallel_run.h"

namespace tailsweep::cli {

RunWriteOrder::RunWriteOrder(FileSystem& fs, const std::vector<std::string>& files,
                             const std::vector<std::string>& folders,
                             const std::vector<int>& folder_of, const OutputPaths* outputs,
                             int workers, int window)
    : files_(files),
      keys_(static_cast<std::size_t>(workers), PlaceKeys(fs)),
      slots_(static_cast<std::size_t>(window)),
      order_(files.size()) {
  if (!outputs) return;
  outputs_.resize(files.size());
  auto find_outputs = [&](int begin, int end) {
    PlaceKeys keys(fs);
    for (int i = begin; i < end; ++i) {
      const int folder = folder_of[i];
      std::optional<std::string> output =
          outputs->PathOfOutput(folder < 0 ? nullptr : &folders[folder], files[i]);
      if (output) outputs_[i] = keys.Of(*output);
    }
  };
  ForEachShareInParallel(static_cast<int>(files.size()), workers, find_outputs,
                         LeaveStopSignalsToOtherThreads);
}

void RunWriteOrder::LookUp(int item, int worker) {
  Slot& slot = SlotOf(item);
  slot.source = keys_[worker].Of(files_[item], &slot.stat);
}

std::array<int, 2> RunWriteOrder::Order(int item) {
  Slot& slot = SlotOf(item);
  EntryPlaces places{slot.source, outputs_.empty() ? std::nullopt : outputs_[item]};
  std::array<int, 2> after = order_.Add(item, places);
  slot.waits = after[0] >= 0 || after[1] >= 0;
  return after;
}

FoundOfFile RunWriteOrder::FoundOf(int item) const {
  const Slot& slot = slots_[static_cast<std::size_t>(item) % slots_.size()];
  FoundOfFile found;
  if (slot.stat && !slot.waits) found.source_stat = &*slot.stat;
  // A place found missing is named by the folder on its way and the rest.
  found.output_missing = !outputs_.empty() && outputs_[item] && !outputs_[item]->rest.empty();
  return found;
}

}  // namespace tailsweep::cli
