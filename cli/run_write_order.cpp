#include "cli/run_write_order.h"

#include <string_view>
#include <unordered_set>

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
  KeepNewResultsInOrderBesideShortNames();
}

namespace {

// Whether `name` could be the short name that Windows gives a long one
// ("LONGFI~1.TXT"): at most eight characters with a "~", a dot and three more.
bool MayBeAShortName(std::string_view name) {
  const std::size_t dot = name.rfind('.');
  const std::string_view base = name.substr(0, dot);
  const std::size_t extension = dot == std::string_view::npos ? 0 : name.size() - dot - 1;
  return base.size() <= 8 && extension <= 3 && base.find('~') != std::string_view::npos;
}

// The place of a new output's folder, as text: its anchor and the rest of
// the path up to the last "/".
std::string FolderOfNewOutput(const Place& output) {
  const DiskIdentity& anchor = output.anchor;
  return std::to_string(anchor.device) + ":" + std::to_string(anchor.inode_high) + ":" +
         std::to_string(anchor.inode) + (anchor.known ? "" : "?") +
         output.rest.substr(0, output.rest.rfind('/') + 1);
}

}  // namespace

void RunWriteOrder::KeepNewResultsInOrderBesideShortNames() {
  // Where a short name is to be written, a long name written first may take
  // it, and one written later gets another: every new result in that folder
  // goes in list order, through one place for the folder.
  std::unordered_set<std::string> folders;
  for (const std::optional<Place>& output : outputs_)
    if (output && output->rest.find('/') != std::string::npos &&
        MayBeAShortName(std::string_view(output->rest).substr(output->rest.rfind('/') + 1)))
      folders.insert(FolderOfNewOutput(*output));
  if (folders.empty()) return;
  for (std::optional<Place>& output : outputs_)
    if (output && output->rest.find('/') != std::string::npos &&
        folders.count(FolderOfNewOutput(*output)))
      output->rest.erase(output->rest.rfind('/') + 1);  // ends in "/": no file's place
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
